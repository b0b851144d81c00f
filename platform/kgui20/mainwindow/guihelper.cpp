#include "kgui20/mainwindow/guihelper.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include <QWidget>

QPoint GuiHelper::getTargetPoint(const QString& controlName)
{
    QWidget* window = rs_getCommonMainWindow();
    if (!window || controlName.isEmpty())
        return QPoint(0, 0);
    for (QWidget* w : window->findChildren<QWidget*>(controlName))
        if (w->isVisible())
            return w->mapToGlobal(w->rect().bottomLeft());
    return QPoint(0, 0);
}

QWidget* GuiHelper::getTargetWidget(const QString& controlName)
{
    QWidget* window = rs_getCommonMainWindow();
    if (!window || controlName.isEmpty())
        return nullptr;
    const QList<QWidget*> found = window->findChildren<QWidget*>(controlName);
    for (QWidget* w : found)
        if (w->isVisible())
            return w;
    return found.value(0);
}
