#include "interaction.h"
#include <QDialog>

namespace QorServices {

namespace {
Interaction::Handler& handler()
{
    static Interaction::Handler h;
    return h;
}
} // namespace

void Interaction::setHandler(Handler h) { handler() = std::move(h); }
void Interaction::clearHandler() { handler() = nullptr; }
bool Interaction::hasHandler() { return static_cast<bool>(handler()); }

Answer Interaction::ask(const Question& question, const std::function<Answer()>& showReal)
{
    if (handler())
        return handler()(question);
    return showReal ? showReal() : Answer();
}

int execDialog(QDialog* dialog, const QString& text)
{
    Question q;
    q.kind = Question::Dialog;
    q.title = dialog->windowTitle();
    q.text = text;
    q.dialog = dialog;
    q.buttons = QStringList{QStringLiteral("OK"), QStringLiteral("Abbrechen")};
    const Answer a = Interaction::ask(q, [dialog] {
        Answer real;
        real.button = dialog->exec() == QDialog::Accepted ? 0 : 1;
        return real;
    });
    return a.button == 0 ? QDialog::Accepted : QDialog::Rejected;
}

} // namespace QorServices
