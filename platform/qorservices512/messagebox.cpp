/*
 * Turns a numbered button set into button labels, puts the question through QorServices::Message
 * and maps the answer back to a number counted from 1.
 */
#include "messagebox.h"
#include "message.h"

namespace QOR {

MessageBox::MessageBox(QMessageBox::Icon icon, const QString& title, const QString& text, int buttonSet,
                       int defaultButton, QWidget* parent)
    : m_icon(icon), m_title(title), m_text(text), m_set(buttonSet), m_default(defaultButton), m_parent(parent)
{
}

int MessageBox::exec()
{
    QStringList buttons;
    switch (m_set) {
    case 2:
        buttons = QStringList{QStringLiteral("OK"), QStringLiteral("Abbrechen")};
        break;
    case 3:
        buttons = QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")};
        break;
    default:
        buttons = QStringList{QStringLiteral("OK")};
        break;
    }
    // message works with positions from 0: default 2 goes in as 1, and position 1 comes back as 2.
    // A default of 0 or less selects the first button.
    const int chosen = QorServices::Message::message(m_parent, m_title, m_text, buttons, qMax(0, m_default - 1));
    return chosen < 0 ? 0 : chosen + 1;
}

} // namespace QOR
