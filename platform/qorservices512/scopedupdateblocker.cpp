/*
 * Switches off a widget's repaints on construction and restores the earlier setting on
 * destruction, while a global counter holds the number of living blockers. The widget is kept in a
 * QPointer, so one deleted in the meantime is skipped.
 */
#include "scopedupdateblocker.h"
#include <QApplication>
#include <QMainWindow>

namespace QorServices {

namespace {
int g_active = 0;

QWidget* mainWindow()
{
    // topLevelWidgets needs a QApplication; without one nothing is blocked.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && !w->parentWidget())
            return w;
    return nullptr;
}
} // namespace

ScopedUpdateBlocker::ScopedUpdateBlocker(QWidget* widget)
{
    ++g_active;
    block(widget);
}

ScopedUpdateBlocker::ScopedUpdateBlocker(bool visible, bool doBlock, QWidget* widget)
{
    ++g_active;
    if (visible && doBlock)
        block(widget ? widget : mainWindow());
}

void ScopedUpdateBlocker::block(QWidget* widget)
{
    m_widget = widget;
    if (m_widget) {
        // Keeping the old state lets blockers nest: an inner one finds updates off and leaves them
        // off.
        m_wasEnabled = m_widget->updatesEnabled();
        m_widget->setUpdatesEnabled(false);
    }
}

ScopedUpdateBlocker::~ScopedUpdateBlocker()
{
    --g_active;
    if (m_widget)
        m_widget->setUpdatesEnabled(m_wasEnabled);
}

int ScopedUpdateBlocker::activeCount() { return g_active; }

} // namespace QorServices
