#include "segmentedcontrol.h"
#include "css.h"
#include "icon.h"
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace QOR {

SegmentedControl::SegmentedControl(int style, QWidget* parent)
    : QWidget(parent), m_style(style), m_layout(new QHBoxLayout(this)), m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("SegmentedControl"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_group->setExclusive(true);
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &SegmentedControl::setCurrentIndex);
    Css::apply(this, QStringLiteral("SegmentedControl"));
}

int SegmentedControl::addSegment(const QString& text, const QString& icon)
{
    auto* b = new QPushButton(text, this);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setObjectName(QStringLiteral("segment%1").arg(m_buttons.size()));
    if (!icon.isEmpty())
        b->setIcon(Icon(icon));
    const int index = m_buttons.size();
    m_group->addButton(b, index);
    m_layout->addWidget(b);
    m_buttons << b;
    if (m_current < 0) {
        m_current = 0;
        b->setChecked(true);
    }
    return index;
}

QString SegmentedControl::segmentText(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index)->text() : QString();
}

void SegmentedControl::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_buttons.size())
        return;
    m_buttons.at(index)->setChecked(true);
    if (index == m_current)
        return;
    m_current = index;
    emit currentChanged(index);
}

} // namespace QOR
