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

// Shows the wait cursor while it lives (nothing without a GUI application).
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_set = false;
};

} // namespace QorServices
