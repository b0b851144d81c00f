#pragma once
#include <QPoint>
#include <QString>

// Helpers of the framework's window layers.
class GuiHelper
{
public:
    // The screen position below the control of that object name in the main window (its
    // bottom-left corner); (0, 0) when there is no such visible control.
    static QPoint getTargetPoint(const QString& controlName);
};
