#pragma once

class rsDroMainWindow;

// The work after a takeover that ran without the wizard's selection (kind 1: a whole case file):
// the case's origin in its properties, spouse data that cannot carry over, protocol entry 802,
// and the after-takeover step of the main window, queued.
void finishDatenuebernahme(const int& kind);

// The partial takeover ("Teile einer Einkommenvezaveerklärung übernehmen") into the open case;
// heirat: the marriage/separation variant. 0 when it did not start, 1 when it finished.
int startTeilDUWizzard(rsDroMainWindow* window, bool heirat);
