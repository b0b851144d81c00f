/*
 * Passes each notice to the same message call, caption before text; rsError and rsWarning receive
 * those two in the opposite order and ignore their flags.
 */
#include "rsmessages.h"
#include "qorservices512/message.h"

void rsError(QWidget* parent, const QString& text, const QString& caption, unsigned)
{
    QorServices::Message::message(parent, caption, text);
}

void rsWarning(QWidget* parent, const QString& text, const QString& caption, unsigned)
{
    QorServices::Message::message(parent, caption, text);
}

void Hinweis(QWidget* parent, const QString& caption, const QString& text)
{
    QorServices::Message::message(parent, caption, text);
}
