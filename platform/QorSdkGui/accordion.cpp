/*
 * Builds foldable panels: a part stacks a header over a content widget, and a plain container
 * stacks such parts. The part watches its header through an event filter, so a left release there
 * ends in setState, which creates the content if needed, shows or hides it, repaints the header
 * and then signals. The simple header reads the part's state back when it paints its arrow, and
 * keeps presses on its coloured dot for itself. Its labels are made on first use, and their
 * existence turns it from a bare dot into a full row.
 */
#include "accordion.h"
#include "label.h"
#include "palette.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace QOR {

namespace {
// Width of the indicator column of a header with texts, and of its arrow column.
constexpr int kIndicatorWidth = 35;
constexpr int kArrowWidth = 20;
} // namespace

AccordionPart::AccordionPart(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    // Queued connections look argument types up by name, so the type is registered with and
    // without its namespace.
    qRegisterMetaType<QOR::AccordionState>("QOR::AccordionState");
    qRegisterMetaType<QOR::AccordionState>("AccordionState");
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
    // Index 0 keeps the header on top even when the content was added first.
    m_layout->insertWidget(0, header);
    header->installEventFilter(this);
}

void AccordionPart::setContent(QWidget* content)
{
    m_content = content;
    if (!content)
        return;
    m_layout->addWidget(content);
    // Content handed to a closed part starts hidden; it takes on the current fold state rather
    // than changing it.
    content->setVisible(m_state == AccordionOpen);
}

void AccordionPart::setContentFactory(std::function<QWidget*()> make)
{
    m_makeContent = std::move(make);
    // An open part needs its content now, as no later change of state is due to build it.
    if (m_state == AccordionOpen)
        ensureContent();
}

QWidget* AccordionPart::ensureContent()
{
    if (!m_content && m_makeContent) {
        // The factory is moved out and cleared before it runs, so it runs at most once, and a call
        // of ensureContent from inside it finds no factory and cannot recurse.
        const auto make = std::move(m_makeContent);
        m_makeContent = nullptr;
        setContent(make());
    }
    return m_content;
}

void AccordionPart::setState(int state)
{
    if (state != AccordionOpen && state != AccordionClosed)
        return;
    // Compared before the assignment: setting the same state again refreshes visibility and header
    // but emits nothing.
    const bool changed = state != m_state;
    m_state = state;
    if (state == AccordionOpen)
        ensureContent();
    if (m_content)
        m_content->setVisible(state == AccordionOpen);
    // The header draws its arrow from state(), so it has to repaint after m_state has changed.
    if (m_header)
        m_header->update();
    if (changed) {
        emit stateChanged(AccordionState(state));
        emit animationFinished();
    }
}

// A left click on the header (outside its buttons, which take their own clicks, and outside the
// coloured indicator of a simple header) folds the part.
bool AccordionPart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        auto* simple = qobject_cast<AccordionSimpleHeader*>(m_header);
        // Uses the same hit test as the header's mousePressEvent, so a click on the dot raises
        // coloredIndicatorPressed without also folding the part.
        if (me->button() == Qt::LeftButton && !(simple && simple->isIndicatorHit(me->pos())))
            toggle();
    }
    return QWidget::eventFilter(watched, event);
}

AccordionSimpleHeader::AccordionSimpleHeader(AccordionPart* part, QWidget* parent, int)
    : QWidget(parent), m_part(part)
{
    setMinimumWidth(12);
}

void AccordionSimpleHeader::ensureLabels()
{
    // m_left stands for the whole set: the row and both labels are made together, and hasTexts()
    // relies on that.
    if (m_left)
        return;
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(kIndicatorWidth, 4, m_arrowVisible ? kArrowWidth : 4, 4);
    m_row->setSpacing(5);
    m_left = new RowLabel(this);
    m_left->setObjectName(QStringLiteral("accordionHeaderLeft"));
    m_left->setTextFormat(Qt::RichText);
    // Clicks on a label land on the header itself, where the part's filter and the indicator test
    // see them.
    m_left->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_right = new RowLabel(this);
    m_right->setObjectName(QStringLiteral("accordionHeaderRight"));
    m_right->setTextFormat(Qt::RichText);
    m_right->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_right->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The left text takes the spare width, which pushes the right text to the edge.
    m_row->addWidget(m_left, 1);
    m_row->addWidget(m_right, 0);
}

QLabel* AccordionSimpleHeader::leftLabel()
{
    ensureLabels();
    return m_left;
}

QLabel* AccordionSimpleHeader::rightLabel()
{
    ensureLabels();
    return m_right;
}

void AccordionSimpleHeader::setLeftText(const QString& html)
{
    ensureLabels();
    m_left->setText(html);
}

QString AccordionSimpleHeader::leftText() const { return m_left ? m_left->text() : QString(); }

void AccordionSimpleHeader::setRightText(const QString& html)
{
    ensureLabels();
    m_right->setText(html);
}

QString AccordionSimpleHeader::rightText() const { return m_right ? m_right->text() : QString(); }

void AccordionSimpleHeader::setLeftTextHighlighted(bool on)
{
    m_leftHighlighted = on;
    ensureLabels();
    QFont f = m_left->font();
    f.setBold(on);
    m_left->setFont(f);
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

void AccordionSimpleHeader::setIndicatorVisible(bool on)
{
    m_arrowVisible = on;
    // Before the labels exist there is no row to adjust; ensureLabels picks the margin from
    // m_arrowVisible later.
    if (m_row)
        m_row->setContentsMargins(kIndicatorWidth, 4, on ? kArrowWidth : 4, 4);
    update();
}

bool AccordionSimpleHeader::isIndicatorHit(const QPoint& pos) const
{
    if (!m_indicatorVisible)
        return false;
    // Without texts the whole widget counts as the indicator; with texts only x from 0 to 34 does,
    // at any height.
    return !hasTexts() || (pos.x() >= 0 && pos.x() < kIndicatorWidth);
}

QSize AccordionSimpleHeader::sizeHint() const { return hasTexts() ? QWidget::sizeHint() : QSize(35, 24); }

QSize AccordionSimpleHeader::minimumSizeHint() const { return hasTexts() ? QWidget::minimumSizeHint() : QSize(12, 24); }

void AccordionSimpleHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_indicatorVisible) {
        const QColor c = m_highlighted ? Palette::color(QStringLiteral("COLOR_TEXT_GREEN"))
                                       : Palette::color(QStringLiteral("COLOR_TEXT_GRAY"));
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        const int w = hasTexts() ? qMin(width(), kIndicatorWidth) : width();
        // The dot is at most 10 wide and shrinks with the widget: a bare 35 x 24 header gives d =
        // 10 at (12, 7).
        const int d = qMin(10, qMin(w, height()));
        p.drawEllipse(QRect((w - d) / 2, (height() - d) / 2, d, d));
    }
    if (m_arrowVisible && hasTexts()) {
        const bool open = m_part && m_part->state() == AccordionOpen;
        p.setPen(QPen(Palette::color(QStringLiteral("COLOR_TEXT_GRAY")), 1.5));
        p.setBrush(Qt::NoBrush);
        // Centre of the arrow column: in a header 200 wide, x is 190. The three points below form
        // a chevron pointing down when open and right when closed.
        const QPointF c(width() - kArrowWidth / 2.0, height() / 2.0);
        const qreal s = 3.5;
        if (open)
            p.drawPolyline(QPolygonF(QVector<QPointF>{c + QPointF(-s, -s / 2), c + QPointF(0, s / 2), c + QPointF(s, -s / 2)}));
        else
            p.drawPolyline(QPolygonF(QVector<QPointF>{c + QPointF(-s / 2, -s), c + QPointF(s / 2, 0), c + QPointF(-s / 2, s)}));
    }
}

void AccordionSimpleHeader::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isIndicatorHit(event->pos())) {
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
    setAccordionStyle(0);
}

void Accordion::setAccordionStyle(int style)
{
    m_style = style;
    // The sheet sees a text: 0 becomes "Normal", 2 becomes "2".
    setProperty("style", style == 0 ? QStringLiteral("Normal") : QString::number(style));
}

void Accordion::addAccordionPart(AccordionPart* part)
{
    m_parts << part;
    m_layout->addWidget(part);
}

} // namespace QOR
