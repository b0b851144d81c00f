/*
 * Passes a note on to QorServices::Message::message, swapping text and title.
 */
#include "messagehinweis.h"
#include "message.h"

void qorMessageHinweis(QWidget* parent, const QString& text, bool, const QString& title)
{
    QorServices::Message::message(parent, title, text);
}
