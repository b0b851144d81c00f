#pragma once
#include <QString>

class rsNaviNode;

// The processing after a takeover of a whole case file (kind 1): the spouse data that fit the
// new year, a fresh tax object, protocol entries 800, 900 and 802, the navigation's takeover
// marks and the case properties; then the main window's after-takeover step, queued.
void finishDatenuebernahme(const int& art);
// "due_" + the mode's short name + "_" + the tax year + "(" + art + ")".
QString dueProtokollText(int art);
// Takeover status of the dialogs below the themes (mode 0): 3 for a dialog marked not relevant
// (and not "no delete"), else 4; themes whose dialog path begins with "UEBER", "VORB" or "START"
// are left alone.
void setDueStatusNaviNodes(const int& modus, const int& setzen, rsNaviNode* start);
void setDueStatusNode(int status, rsNaviNode* node);
// The navigation definition's takeover flags of the node (1 no delete, 4 not relevant,
// 8 done), with recursive also of any node below it.
bool hasDueFlag(rsNaviNode* node, int flags, bool recursive);
// Empty elements of the themes that carry the takeover-release flag go.
void releaseEmptyDueDBs();
// The yellow marks of a whole case taken over: every value of the active case, named after the
// year of the source case.
void markTakenOverCase();
