#pragma once
#include <QPointer>
#include <QWidget>

namespace QorServices {

// Darkens a window while a modal dialog is open: a translucent cover over the target
// (default: the dialog parent's top-level window) for the lifetime of the guard.
class DarkenWidgetRAII
{
public:
    explicit DarkenWidgetRAII(QWidget* target = nullptr);
    ~DarkenWidgetRAII();
    DarkenWidgetRAII(const DarkenWidgetRAII&) = delete;
    DarkenWidgetRAII& operator=(const DarkenWidgetRAII&) = delete;
    QWidget* cover() const { return m_cover; }

private:
    QPointer<QWidget> m_cover;
};

} // namespace QorServices
