#include "kgui20/help/rssearchwidget.h"

rsSearchWidget::rsSearchWidget(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("rsSearchWidget")); }

void rsSearchWidget::showEvent(QShowEvent* event)
{
    if (m_rebuild) {
        m_rebuild = false;
        setFont(QWidget::font());
        updateGeometry();
    }
    QWidget::showEvent(event);
}
