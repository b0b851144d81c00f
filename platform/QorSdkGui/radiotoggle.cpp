/*
 * Joins two checkable buttons in an exclusive group, so that checking one releases the other. The
 * state is read from the on button alone.
 */
#include "radiotoggle.h"
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVariant>

namespace QOR {

RadioToggle::RadioToggle(QWidget* parent, int stylingMethod) : QWidget(parent), m_on(new QPushButton(this)), m_off(new QPushButton(this))
{
    Q_UNUSED(stylingMethod)
    setObjectName(QStringLiteral("RadioToggle"));
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (QPushButton* b : {m_on, m_off}) {
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        group->addButton(b);
    }
    // Checked before the connection below is made, so construction emits nothing.
    m_off->setChecked(true);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(m_on);
    l->addWidget(m_off);
    // One button is enough: both flip together, and forwarding both would report a change twice.
    connect(m_on, &QPushButton::toggled, this, &RadioToggle::toggled);
}

void RadioToggle::setRadioToggleStyle(int style)
{
    m_style = style;
    setProperty("radioToggleStyle", style);
}

void RadioToggle::setOnText(const QString& text) { m_on->setText(text); }

void RadioToggle::setOffText(const QString& text) { m_off->setText(text); }

bool RadioToggle::isChecked() const { return m_on->isChecked(); }

// Checks the wanted button and never unchecks one, because an exclusive group refuses to uncheck
// its checked button.
void RadioToggle::setChecked(bool on) { (on ? m_on : m_off)->setChecked(true); }

} // namespace QOR
