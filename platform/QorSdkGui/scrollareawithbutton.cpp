#include "scrollareawithbutton.h"
#include "palette.h"
#include <QEvent>
#include <QPainter>
#include <QScrollBar>

namespace QOR {

ScrollButton::ScrollButton(Qt::ArrowType direction, QWidget* parent) : AbstractButton(parent), m_direction(direction)
{
    setFixedHeight(sizeHint().height());
    setAutoRepeat(true);
}

void ScrollButton::setStyle(int style)
{
    m_style = style;
    update();
}

void ScrollButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = m_style == 1;
    QColor bg = Palette::color(dark ? QStringLiteral("COLOR_WIZZARD_BACKGROUND") : QStringLiteral("COLOR_HEADER_BACKGROUND"));
    if (underMouse() || isDown())
        bg = bg.lighter(dark ? 140 : 95);
    p.fillRect(rect(), bg);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::color(dark ? QStringLiteral("COLOR_TEXT_ON_DARK") : QStringLiteral("COLOR_TEXT")));
    const QPoint c = rect().center();
    const int d = m_direction == Qt::UpArrow ? -1 : 1;
    p.drawPolygon(QPolygon(QVector<QPoint>{QPoint(c.x() - 5, c.y() - 2 * d), QPoint(c.x() + 5, c.y() - 2 * d), QPoint(c.x(), c.y() + 3 * d)}));
}

ScrollAreaWithButton::ScrollAreaWithButton(QWidget* parent)
    : QScrollArea(parent)
    , m_up(new ScrollButton(Qt::UpArrow, this))
    , m_down(new ScrollButton(Qt::DownArrow, this))
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_up, &QAbstractButton::clicked, this, [this] { scrollBy(-1); });
    connect(m_down, &QAbstractButton::clicked, this, [this] { scrollBy(1); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ScrollAreaWithButton::updateButtons);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &ScrollAreaWithButton::updateButtons);
    updateButtons();
}

void ScrollAreaWithButton::setContentWithAutoMargin(QWidget* content)
{
    setWidget(content);
    if (content)
        content->installEventFilter(this);
    updateButtons();
}

void ScrollAreaWithButton::scrollBy(int direction)
{
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + direction * qMax(bar->singleStep(), viewport()->height() / 4));
}

void ScrollAreaWithButton::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    updateButtons();
}

bool ScrollAreaWithButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        updateButtons();
    return QScrollArea::eventFilter(watched, event);
}

void ScrollAreaWithButton::updateButtons()
{
    const QScrollBar* bar = verticalScrollBar();
    const bool scrolls = bar->maximum() > bar->minimum();
    const int h = m_up->sizeHint().height();
    setViewportMargins(0, scrolls ? h : 0, 0, scrolls ? h : 0);
    m_up->setGeometry(0, 0, width(), h);
    m_down->setGeometry(0, height() - h, width(), h);
    m_up->setVisible(scrolls);
    m_down->setVisible(scrolls);
    m_up->setEnabled(bar->value() > bar->minimum());
    m_down->setEnabled(bar->value() < bar->maximum());
    m_up->raise();
    m_down->raise();
}

} // namespace QOR
