/*
 * Runs a menu as a question whose buttons are the texts of the visible entries, and maps the
 * answered index back to the action.
 */
#include "kgui20/widgets/menu.h"
#include "qorservices512/interaction.h"
#include <QMenu>

namespace QOR {

QAction* Menu::exec(QMenu& menu, const QPoint& globalPos)
{
    QList<QAction*> entries;
    QorServices::Question q;
    q.kind = QorServices::Question::Menu;
    q.title = menu.title();
    for (QAction* a : menu.actions())
        if (!a->isSeparator() && a->isVisible()) {
            // Both lists must grow together, because the answer is an index into them.
            entries << a;
            q.buttons << a->text();
        }
    const QorServices::Answer answer = QorServices::Interaction::ask(q, [&] {
        QorServices::Answer a;
        // A dismissed menu gives null, which is not in the list, so the index is -1 and the result
        // null.
        a.button = entries.indexOf(menu.exec(globalPos));
        return a;
    });
    return answer.button >= 0 && answer.button < entries.size() ? entries[answer.button] : nullptr;
}

} // namespace QOR
