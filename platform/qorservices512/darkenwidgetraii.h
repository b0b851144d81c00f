#pragma once
#include <QPointer>
#include <QWidget>

#include <QColor>

namespace QorServices {

// Shades a window for as long as something stays open over it (a modeless dialog): turnOn puts
// a translucent cover over the target, turnOff takes it away. One cover per target.
class DarkenWidget
{
public:
    static void turnOn(QWidget* target, const QColor& color, double opacity);
    static void turnOff(QWidget* target);
    static bool isOn(const QWidget* target);
    static QColor getDefaultBackgroundColor() { return QColor(0, 0, 0); }
    static double getDefaultOpacitiy() { return 0.35; }
};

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
