/*
 * Switches on the icons of a menu's own actions, not those of submenus.
 */
#include "menuhelper.h"
#include <QAction>
#include <QMenu>

namespace QOR {

void MenuHelper::setActionsIconVisible(QMenu* menu)
{
    if (!menu)
        return;
    for (QAction* a : menu->actions())
        a->setIconVisibleInMenu(true);
}

} // namespace QOR
