#pragma once
// Types into the data view's cells as a user does: the value cell's editor, then Enter.
#include "kgui20/dataview/rsdataview.h"
#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

namespace dataviewinput {

// False when the field has no row or the cell opens no editor.
inline bool type(rsDataView* view, const QString& field, const QString& text)
{
    const int row = view->rowOf(field);
    if (row < 0)
        return false;
    view->edit(view->model()->index(row, 1));
    QWidget* editor = nullptr;
    // The value's editor, not the chooser of a page shown one period at a time.
    QComboBox* valueBox = nullptr;
    for (QComboBox* b : view->findChildren<QComboBox*>())
        if (!valueBox && b->objectName() != QLatin1String("rsDataViewWahl"))
            valueBox = b;
    if (auto* box = valueBox) {
        box->setCurrentText(text);
        editor = box;
    } else if (auto* line = view->findChild<QLineEdit*>()) {
        line->selectAll();
        line->setText(text);
        editor = line;
    }
    if (!editor)
        return false;
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits queued, and the view takes the text queued after that.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return true;
}

} // namespace dataviewinput
