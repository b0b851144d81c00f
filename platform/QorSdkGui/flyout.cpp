#include "flyout.h"
#include "palette.h"
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace QOR {

Flyout::Flyout(QWidget* anchor, const QPoint& globalPos, Qt::WindowFlags flags, QWidget* parent)
    : QFrame(parent ? parent : anchor, flags | Qt::Popup)
    , m_anchor(anchor)
    , m_point(globalPos)
{
    setFrameShape(QFrame::StyledPanel);
    rs_setPalette(this, QStringLiteral("PALETTE_DLG_MANN"), true);
}

Flyout::Flyout(QWidget* parent, const QPoint& globalPos, FlyoutFlags, QWidget* mainWindow)
    : Flyout(parent, globalPos, Qt::WindowFlags(), parent ? parent : mainWindow)
{
    m_mainWindow = mainWindow;
}

Flyout::Flyout(QWidget* parent, FlyoutFlags, QWidget* mainWindow)
    : Flyout(parent, parent ? parent->mapToGlobal(parent->rect().center()) : QPoint(), Qt::WindowFlags(), parent ? parent : mainWindow)
{
    m_mainWindow = mainWindow;
    m_centred = true;
}

void Flyout::setContent(QWidget* content)
{
    if (content == m_content)
        return;
    delete m_content;
    m_content = content;
    if (!content)
        return;
    if (!layout()) {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(contentsMargins());
    }
    content->setParent(this);
    layout()->addWidget(content);
}

void Flyout::showEvent(QShowEvent* e)
{
    adjustSize();
    // The point is the pointer's tip: the panel hangs below it, centred, or right-aligned when
    // the pointer sits at the right (0x2).
    int x = (m_pointer & 0x2) ? m_point.x() - width() + 20 : m_point.x() - width() / 2;
    int y = m_centred ? m_point.y() - height() / 2 : m_point.y();
    // Inside the window it belongs to when it fits there: a panel should not hang past its window.
    QWidget* owner = m_mainWindow ? m_mainWindow->window() : m_anchor ? m_anchor->window() : nullptr;
    if (owner && owner != this && owner->isVisible()) {
        const QRect frame = owner->frameGeometry();
        if (width() <= frame.width())
            x = qBound(frame.left(), x, frame.right() - width() + 1);
        if (height() <= frame.height())
            y = qBound(frame.top(), y, frame.bottom() - height() + 1);
    }
    // A panel near a screen edge is pushed back inside, so none of its content is cut off.
    QScreen* screen = QGuiApplication::screenAt(m_point);
    if (!screen && m_anchor)
        screen = m_anchor->screen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        if (height() > avail.height())
            resize(width(), avail.height());
        x = qBound(avail.left(), x, qMax(avail.left(), avail.right() - width() + 1));
        y = qBound(avail.top(), y, qMax(avail.top(), avail.bottom() - height() + 1));
    }
    move(x, y);
    QFrame::showEvent(e);
}

} // namespace QOR
