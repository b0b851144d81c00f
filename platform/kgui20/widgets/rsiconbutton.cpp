/*
 * A button that builds its menu from the item list on each click. The link travels as the action's
 * data to trigger(), which finds the item again and emits doLink.
 */
#include "kgui20/widgets/rsiconbutton.h"
#include "kgui20/widgets/menu.h"
#include "kcore20/parser/replacedefbase.h"
#include <QMenu>

rsIconButton::rsIconButton(const QString& caption, QWidget* parent, int) : QToolButton(parent)
{
    setText(caption);
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, &rsIconButton::openMenu);
}

void rsIconButton::setIconName(const QString& name)
{
    m_icon = name;
    // The sign stands in only where the button has no caption.
    if (text().isEmpty())
        setText(QStringLiteral("⚙"));
}

void rsIconButton::setMenulist(const QList<qorActionMenuItem>& items) { m_items = items; }

bool rsIconButton::trigger(const QString& link)
{
    // With equal links the first item is the one sent, even if a later one was chosen in the menu.
    for (const qorActionMenuItem& i : m_items)
        if (i.link == link) {
            emit doLink(i.link, i.second);
            return true;
        }
    return false;
}

void rsIconButton::openMenu()
{
    if (m_items.isEmpty())
        return;
    QMenu menu(this);
    // Macros are replaced at each opening, not when the list is set.
    for (const qorActionMenuItem& i : m_items)
        menu.addAction(rs_replaceMacroText(i.text))->setData(i.link);
    if (QAction* a = QOR::Menu::exec(menu, mapToGlobal(rect().bottomLeft())))
        trigger(a->data().toString());
}
