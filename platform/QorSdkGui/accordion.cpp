#include "accordion.h"
#include "palette.h"
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace QOR {

AccordionPart::AccordionPart(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void AccordionPart::setHeader(QWidget* header)
{
    if (m_header)
        m_header->removeEventFilter(this);
    m_header = header;
    if (!header)
        return;
    m_layout->insertWidget(0, header);
    header->installEventFilter(this);
}

void AccordionPart::setContent(QWidget* content)
{
    m_content = content;
    if (!content)
        return;
    m_layout->addWidget(content);
    content->setVisible(m_state == AccordionOpen);
}

void AccordionPart::setState(int state)
{
    if (state != AccordionOpen && state != AccordionClosed)
        return;
    const bool changed = state != m_state;
    m_state = state;
    if (m_content)
        m_content->setVisible(state == AccordionOpen);
    if (changed)
        emit animationFinished();
}

// A left click on the header (outside its buttons, which take their own clicks) folds the part.
bool AccordionPart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        toggle();
    return QWidget::eventFilter(watched, event);
}

AccordionSimpleHeader::AccordionSimpleHeader(AccordionPart* part, QWidget* parent, int)
    : QWidget(parent), m_part(part)
{
    setMinimumWidth(12);
}

void AccordionSimpleHeader::setColoredIndicatorVisible(bool on)
{
    m_indicatorVisible = on;
    update();
}

void AccordionSimpleHeader::setHighlighted(bool on)
{
    m_highlighted = on;
    update();
}

void AccordionSimpleHeader::paintEvent(QPaintEvent*)
{
    if (!m_indicatorVisible)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = m_highlighted ? Palette::color(QStringLiteral("COLOR_TEXT_GREEN"))
                                   : Palette::color(QStringLiteral("COLOR_TEXT_GRAY"));
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    const int d = qMin(10, qMin(width(), height()));
    p.drawEllipse(QRect((width() - d) / 2, (height() - d) / 2, d, d));
}

void AccordionSimpleHeader::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_indicatorVisible) {
        emit coloredIndicatorPressed();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

Accordion::Accordion(QWidget* parent, int) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void Accordion::addAccordionPart(AccordionPart* part)
{
    m_parts << part;
    m_layout->addWidget(part);
}

} // namespace QOR
