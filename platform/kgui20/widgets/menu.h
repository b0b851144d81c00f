#pragma once
#include <QPoint>

class QAction;
class QMenu;

namespace QOR {

// Runs a context menu through the interaction seam (tests choose an entry by its text).
class Menu
{
public:
    // The chosen action, null when the menu was dismissed.
    static QAction* exec(QMenu& menu, const QPoint& globalPos);
};

} // namespace QOR
