#pragma once
#include <QString>

class QWidget;

// Starters of the logbook and roster wizards (mainapp/casefiles/venofabuassi.cpp).
// The mobile-logbook import; answers the wizard's end state.
int startFabuXmlImportAssi(QWidget* parent);
// The takeover from an earlier logbook file (mode 0; file may be empty): the wizard's end state
// (16 finished, 128/256 the file is closed), or FabuDueassiAbgelehnt when the user kept the
// unsaved logbook. Callers go on only on 16.
constexpr int FabuDueassiAbgelehnt = -1;
int startFabuDueassi(QWidget* parent, int mode, const QString& file);
void startMyRosterAssi(QWidget* parent);
// Called by the mode selection; always 128.
int fabuAssistentResult(QWidget* parent, int value);
