#include "interaction.h"
#include <QDialog>
#include <QSet>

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
    // Dialogs whose exec() comes here call it again from the real run: the inner call runs
    // the plain modal loop instead of recursing.
    static QSet<QDialog*> running;
    const Answer a = Interaction::ask(q, [dialog] {
        Answer real;
        int result = 0;
        if (running.contains(dialog)) {
            result = dialog->QDialog::exec();
        } else {
            running.insert(dialog);
            result = dialog->exec();
            running.remove(dialog);
        }
        real.button = result == QDialog::Accepted ? 0 : 1;
        return real;
    });
    return a.button == 0 ? QDialog::Accepted : QDialog::Rejected;
}

} // namespace QorServices
