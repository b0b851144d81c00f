#pragma once
#include <QString>

class QWidget;

// The full data-takeover wizard (taking a previous-year case into a new case).
class DUWizzardDialog
{
public:
    enum Result { Abgebrochen = 0, Fertig = 1, NeuerFallUxb = 4 };
    // The file of the takeover, as the program selection left it.
    static QString sourceFile();
};

// Runs the wizard; 1 when it finished, 4 when the association platform asked for a new case,
// any other value when it was cancelled.
int startDUWizzard(QWidget* parent, int kind, bool estModeActive);
