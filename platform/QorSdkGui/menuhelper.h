#pragma once

class QMenu;

namespace QOR {

class MenuHelper
{
public:
    // Menus of the widget set hide their icons unless asked.
    static void setActionsIconVisible(QMenu* menu);
};

} // namespace QOR
