#pragma once
#include <QPoint>
#include <QString>
class QWidget;

// Helpers of the framework's window layers.
class GuiHelper
{
public:
    // The screen position below the control of that object name in the main window (its
    // bottom-left corner); (0, 0) when there is no such visible control.
    static QPoint getTargetPoint(const QString& controlName);
    // The control of that object name in the main window (a visible one first), or null.
    static QWidget* getTargetWidget(const QString& controlName);
};
