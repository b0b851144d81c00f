#include "groupbox.h"

namespace QOR {

GroupBox::GroupBox(QWidget* parent, int) : QGroupBox(parent) { setObjectName(QStringLiteral("GroupBox")); }

void GroupBox::setLegend(QWidget* legend)
{
    if (m_legend && m_legend != legend)
        m_legend->deleteLater();
    m_legend = legend;
    if (legend) {
        legend->setParent(this);
        legend->show();
    }
    placeLegend();
}

void GroupBox::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    placeLegend();
}

void GroupBox::placeLegend()
{
    if (!m_legend)
        return;
    const QSize hint = m_legend->sizeHint();
    const int top = qMax(0, (fontMetrics().height() - hint.height()) / 2);
    m_legend->setGeometry(width() - hint.width() - 4, top, hint.width(), hint.height());
    m_legend->raise();
}

} // namespace QOR
