#pragma once
#include <QMessageBox>
#include <QString>

class QWidget;

namespace QOR {

// The widget set's message box. Button sets: 1 OK, 2 OK and Cancel, 3 Yes and No; the default
// button counts from 1 in the same order. Asked through the interaction seam.
class MessageBox
{
public:
    MessageBox(QMessageBox::Icon icon, const QString& title, const QString& text, int buttonSet, int defaultButton,
               QWidget* parent);
    // The pressed button, counted from 1 in the set's order; 0 when the box was closed.
    int exec();
    QString title() const { return m_title; }
    QString text() const { return m_text; }

private:
    QMessageBox::Icon m_icon;
    QString m_title;
    QString m_text;
    int m_set;
    int m_default;
    QWidget* m_parent;
};

} // namespace QOR
