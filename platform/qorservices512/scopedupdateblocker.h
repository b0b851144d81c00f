#pragma once
#include <QPointer>
#include <QWidget>

namespace QorServices {

// Holds back repaints of a window while it lives, so a rebuild in several steps shows at once;
// the earlier state comes back afterwards.
class ScopedUpdateBlocker
{
public:
    explicit ScopedUpdateBlocker(QWidget* widget);
    // visible: the window is on screen (nothing to hold back otherwise); widget: the window, or
    // null for the program's main window.
    explicit ScopedUpdateBlocker(bool visible = true, bool block = true, QWidget* widget = nullptr);
    ~ScopedUpdateBlocker();
    ScopedUpdateBlocker(const ScopedUpdateBlocker&) = delete;
    ScopedUpdateBlocker& operator=(const ScopedUpdateBlocker&) = delete;

    // Blockers alive now (tests).
    static int activeCount();

private:
    void block(QWidget* widget);
    QPointer<QWidget> m_widget;
    bool m_wasEnabled = true;
};

} // namespace QorServices
