#include "flyout.h"
#include "palette.h"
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
    const int x = (m_pointer & 0x2) ? m_point.x() - width() + 20 : m_point.x() - width() / 2;
    move(x, m_centred ? m_point.y() - height() / 2 : m_point.y());
    QFrame::showEvent(e);
}

} // namespace QOR
