#include "message.h"
#include "interaction.h"
#include <QMessageBox>
#include <QPushButton>

namespace QorServices {

int Message::message(QWidget* parent, const QString& title, const QString& text,
                     const QStringList& buttons, int defaultButton)
{
    Question q;
    q.kind = Question::MessageBox;
    q.title = title;
    q.text = text;
    q.buttons = buttons;
    q.defaultButton = defaultButton;
    return Interaction::ask(q, [&]() {
               QMessageBox box(parent);
               box.setWindowTitle(title);
               box.setTextFormat(Qt::RichText);
               box.setText(text);
               QList<QAbstractButton*> made;
               for (const QString& caption : buttons)
                   made << box.addButton(caption, QMessageBox::ActionRole);
               if (defaultButton >= 0 && defaultButton < made.size())
                   box.setDefaultButton(static_cast<QPushButton*>(made[defaultButton]));
               box.exec();
               Answer a;
               a.button = made.indexOf(box.clickedButton());
               return a;
           })
        .button;
}

bool Message::yesNoQuestion(QWidget* parent, const QString& title, const QString& text, bool defaultYes)
{
    return message(parent, title, text, {QStringLiteral("Ja"), QStringLiteral("Nein")}, defaultYes ? 0 : 1) == 0;
}

Message::SaveAnswer Message::saveQuestion(QWidget* parent, const QString& title, const QString& text)
{
    const int b = message(parent, title, text,
                          {QStringLiteral("Speichern"), QStringLiteral("Nicht speichern"), QStringLiteral("Abbrechen")});
    if (b == 0)
        return Save;
    if (b == 1)
        return Discard;
    return Cancel;
}

} // namespace QorServices

void qorMessageError(QWidget* parent, const QString& text, bool, const QString& title)
{
    QorServices::Message::message(parent, title, text);
}
