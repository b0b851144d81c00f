/*
 * Puts errors, warnings and hints on the screen through the QorServices message and question
 * calls. An rsError asks in its constructor and keeps the result in m_answer, which the isYes()
 * family then reads. The free functions keep no state.
 */
#include "kgui20/dialogs/rsmessages.h"
#include "qorservices512/interaction.h"
#include "qorservices512/message.h"
#include <QMessageBox>

rsError::rsError(QWidget* parent, const QString& text, const QString& caption, unsigned flags)
{
    show(parent, text, caption, flags);
}

rsError::rsError(QWidget* parent, const QString& text, bool, const QString& title, unsigned flags)
{
    show(parent, text, title, flags);
}

void rsError::show(QWidget* parent, const QString& text, const QString& title, unsigned flags)
{
    // Only the low four bits choose the buttons: 0x2003 gives 3 and so three buttons, while 0x2000
    // gives 0 and a plain box.
    const unsigned kind = flags & 0xF;
    if (kind == 3) {
        const int b = QorServices::Message::message(parent, title, text,
                                                    {QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Abbrechen")});
        // message() answers with the index into the button list, so the order of the texts and
        // this mapping must change together.
        m_answer = b == 0 ? Yes : b == 1 ? No : Cancel;
    } else if (kind == 4) {
        const int b = QorServices::Message::message(parent, title, text, {QStringLiteral("Ja"), QStringLiteral("Nein")});
        m_answer = b == 0 ? Yes : No;
    } else {
        QorServices::Message::message(parent, title, text);
        m_answer = Ok;
    }
}

void rsWarning(QWidget* parent, const QString& text, const QString& caption, unsigned)
{
    QorServices::Message::message(parent, caption, text);
}

void Hinweis(QWidget* parent, const QString& caption, const QString& text)
{
    QorServices::Message::message(parent, caption, text);
}

int RS_MessageEx(QWidget* parent, const QString& html, const QString& title, const QString& fileName, int, int)
{
    QorServices::Question q;
    q.kind = QorServices::Question::MessageBox;
    q.title = title;
    q.text = html;
    q.detail = fileName;
    q.buttons = QStringList{QStringLiteral("OK")};
    q.defaultButton = 0;
    return QorServices::Interaction::ask(q, [&]() {
               QMessageBox box(QMessageBox::Information, title, html, QMessageBox::Ok, parent);
               // Set explicitly so that Qt renders the page as HTML instead of guessing the format
               // from the text.
               box.setTextFormat(Qt::RichText);
               QorServices::Answer a;
               a.button = box.exec() == QMessageBox::Ok ? 0 : -1;
               return a;
           })
        .button;
}
