/*
 * Stores title-bar settings and creates the widget and actions that go with them on demand,
 * without drawing anything itself. setActionIcon makes the actions which getTitleBarAction looks
 * up and setUndoRedoVisible shows or hides.
 */
#include "qorframelessmainwindow.h"

namespace QorPlatformApi {

QorFramelessMainWindow::QorFramelessMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
}

bool QorFramelessMainWindow::isFramelessWindow() const
{
    return windowFlags().testFlag(Qt::FramelessWindowHint);
}

void QorFramelessMainWindow::setProgramStyle(customStyle style) { m_style = style; }
void QorFramelessMainWindow::setTitleFont(const QFont& font) { m_titleFont = font; }

void QorFramelessMainWindow::setProgramLogo(const QPixmap& logo)
{
    // The pixmap is not kept, only the fact that one was given; a repeated call reuses the hidden
    // frame.
    m_hasLogo = true;
    Q_UNUSED(logo);
    if (!m_logoFrame) {
        m_logoFrame = new QWidget(this);
        m_logoFrame->setObjectName("logoFrame");
        m_logoFrame->hide();
    }
}

void QorFramelessMainWindow::setActionIcon(const QString& iconName, ActionLogoType position)
{
    m_iconNames[position] = iconName;
    // A second call for a position replaces the icon name but keeps the action callers may already
    // hold.
    if (position != Logo && !m_actions.contains(position)) {
        auto* action = new QAction(this);
        action->setObjectName(iconName);
        m_actions[position] = action;
    }
}

QAction* QorFramelessMainWindow::getTitleBarAction(ActionLogoType position) const
{
    return m_actions.value(position, nullptr);
}

void QorFramelessMainWindow::setUndoRedoVisible(bool visible)
{
    m_undoRedoVisible = visible;
    // Reaches only actions that exist, so setActionIcon for Undo and Redo has to come first.
    for (ActionLogoType position : {Undo, Redo})
        if (QAction* a = getTitleBarAction(position))
            a->setVisible(visible);
}

} // namespace QorPlatformApi
