#pragma once
#include "kcore20/program/project.h"

class QWidget;

// The mode filter question: which variant of its return the case is (wage-tax reduction:
// simplified or full application; declaration of findings: its kind; income tax: the themes).
// confirmed receives whether the user went on; the result tells whether the case's filter
// changed. themeFilterLogOnCancel makes a cancelled theme filter write its protocol entry.
bool filterDlgPur(QWidget* parent, PROGRAM_MODE mode, bool& confirmed, bool modeOnly, bool themeFilterLogOnCancel);
// The same for the current program mode.
bool filterDlg(QWidget* parent, bool& confirmed, bool themeFilterLogOnCancel);
