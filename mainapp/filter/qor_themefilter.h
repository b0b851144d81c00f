#pragma once
#include "kcore20/project.h"

class QWidget;

// The theme and mode filter question for a program mode; true when the case's filter changed.
// proceed tells whether the caller may go on (false when the user cancelled).
bool filterDlgPur(QWidget* parent, PROGRAM_MODE mode, bool& proceed, bool modeOnly, bool fromEditMenu);
// The same for the current program mode.
bool filterDlg(QWidget* parent, bool& proceed, bool fromCommand);
