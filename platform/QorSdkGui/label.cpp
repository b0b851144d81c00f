#include "label.h"
#include "css.h"
#include <QPainter>
#include <QStyle>
#include <QTextDocument>

namespace QOR {

RowLabel::RowLabel(QWidget* parent) : QLabel(parent) {}

void RowLabel::setText(const QString& text)
{
    const bool wasRow = m_rowActive;
    m_rowActive = textFormat() != Qt::PlainText || wasRow ? m_row.parse(text) : false;
    if (m_rowActive) {
        m_rowSource = text;
        // QLabel keeps the text but builds no document for it.
        if (textFormat() != Qt::PlainText)
            QLabel::setTextFormat(Qt::PlainText);
    } else if (wasRow) {
        QLabel::setTextFormat(Qt::AutoText);
    }
    QLabel::setText(text);
}

const RowTable* RowLabel::row() const
{
    if (!m_rowActive)
        return nullptr;
    if (QLabel::text() != m_rowSource) {
        m_rowActive = false;
        const_cast<RowLabel*>(this)->QLabel::setTextFormat(Qt::AutoText);
        return nullptr;
    }
    return &m_row;
}

QMargins RowLabel::rowMargins() const
{
    const int m = margin();
    return contentsMargins() + QMargins(m, m, m, m);
}

QSize RowLabel::sizeHint() const
{
    const RowTable* r = row();
    if (!r)
        return QLabel::sizeHint();
    // As rich text: the narrowest width and the height it needs there.
    const QMargins m = rowMargins();
    const int w = r->minimumWidth(font(), wordWrap());
    return QSize(w + m.left() + m.right(), r->heightForWidth(w, font(), wordWrap()) + m.top() + m.bottom());
}

bool RowLabel::hasHeightForWidth() const
{
    const RowTable* r = row();
    return r ? wordWrap() : QLabel::hasHeightForWidth();
}

int RowLabel::heightForWidth(int width) const
{
    const RowTable* r = row();
    if (!r)
        return QLabel::heightForWidth(width);
    const QMargins m = rowMargins();
    return r->heightForWidth(width - m.left() - m.right(), font(), wordWrap()) + m.top() + m.bottom();
}

QSize RowLabel::minimumSizeHint() const
{
    const RowTable* r = row();
    if (!r)
        return QLabel::minimumSizeHint();
    const QMargins m = rowMargins();
    const int w = r->minimumWidth(font(), wordWrap());
    // One line high: the words of a wrapping row go to more lines only as the width asks.
    return QSize(w + m.left() + m.right(), r->heightForWidth(QWIDGETSIZE_MAX / 2, font(), false) + m.top() + m.bottom());
}

void RowLabel::paintEvent(QPaintEvent* event)
{
    const RowTable* r = row();
    if (!r) {
        QLabel::paintEvent(event);
        return;
    }
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect area = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    const int h = r->heightForWidth(area.width(), font(), wordWrap());
    int top = area.top();
    if (alignment() & Qt::AlignBottom)
        top = area.bottom() + 1 - h;
    else if (!(alignment() & Qt::AlignTop))
        top = area.top() + (area.height() - h) / 2;
    const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled : isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    r->paint(p, QRect(area.left(), top, area.width(), h), font(), palette().color(group, foregroundRole()), wordWrap());
}

Label::Label(QWidget* parent) : Label(QString(), parent) {}

Label::Label(const QString& text, QWidget* parent) : RowLabel(parent)
{
    Css::apply(this, QStringLiteral("Label"));
    setText(text);
}

void Label::enableElide(bool on)
{
    m_elide = on;
    updateElision();
    update();
}

void Label::setText(const QString& text)
{
    RowLabel::setText(text);
    updateElision();
}

QSize Label::minimumSizeHint() const
{
    if (row() || !m_elide)
        return RowLabel::minimumSizeHint();
    const QSize s = QLabel::minimumSizeHint();
    return QSize(qMin(s.width(), minimumWidth() > 0 ? minimumWidth() : 10), s.height());
}

QString Label::shownText() const
{
    const QString full = QLabel::text();
    const bool rich = row() || textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(full));
    if (!m_elide || wordWrap() || rich)
        return full;
    return fontMetrics().elidedText(full, Qt::ElideRight, contentsRect().width());
}

void Label::updateElision()
{
    const bool elided = m_elide && shownText() != QLabel::text();
    if (elided == m_elided)
        return;
    m_elided = elided;
    emit elisionChanged(elided);
}

void Label::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    updateElision();
}

void Label::paintEvent(QPaintEvent* event)
{
    if (row() || !m_elided) {
        RowLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    style()->drawItemText(&p, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}

} // namespace QOR
