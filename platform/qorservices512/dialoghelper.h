#pragma once

class QWidget;

namespace QorServices {

class DialogHelper
{
public:
    // The parent for a new dialog: the active modal dialog, else the active window, else the
    // program's main window (the first visible top-level main window).
    static QWidget* getDialogParent();
};

} // namespace QorServices
