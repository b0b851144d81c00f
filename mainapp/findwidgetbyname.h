#pragma once
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include <QApplication>
#include <QWidget>

// The widget of class T with that object name: first among the children of the main window,
// then among the top-level widgets in their order; an empty name matches any widget of class T.
template <class T = QWidget>
T* findWidgetByName(const QString& objectName, Qt::FindChildOptions options = Qt::FindChildrenRecursively)
{
    if (QWidget* main = rs_getCommonMainWindow())
        if (T* w = main->findChild<T*>(objectName, options))
            return w;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        T* candidate = qobject_cast<T*>(w);
        if (candidate && (objectName.isEmpty() || w->objectName() == objectName))
            return candidate;
    }
    return nullptr;
}
