#include "label.h"
#include "css.h"
#include <QPainter>
#include <QStyle>
#include <QTextDocument>

namespace QOR {

Label::Label(QWidget* parent) : Label(QString(), parent) {}

Label::Label(const QString& text, QWidget* parent) : QLabel(parent)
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
    updateElision();
}

const RowTable* Label::row() const
{
    if (!m_rowActive)
        return nullptr;
    if (QLabel::text() != m_rowSource) {
        m_rowActive = false;
        const_cast<Label*>(this)->QLabel::setTextFormat(Qt::AutoText);
        return nullptr;
    }
    return &m_row;
}

QMargins Label::rowMargins() const
{
    const int m = margin();
    return contentsMargins() + QMargins(m, m, m, m);
}

QSize Label::sizeHint() const
{
    const RowTable* r = row();
    if (!r)
        return QLabel::sizeHint();
    // As rich text: the narrowest width and the height it needs there.
    const QMargins m = rowMargins();
    const int w = r->minimumWidth(font(), wordWrap());
    return QSize(w + m.left() + m.right(), r->heightForWidth(w, font(), wordWrap()) + m.top() + m.bottom());
}

bool Label::hasHeightForWidth() const
{
    const RowTable* r = row();
    return r ? wordWrap() : QLabel::hasHeightForWidth();
}

int Label::heightForWidth(int width) const
{
    const RowTable* r = row();
    if (!r)
        return QLabel::heightForWidth(width);
    const QMargins m = rowMargins();
    return r->heightForWidth(width - m.left() - m.right(), font(), wordWrap()) + m.top() + m.bottom();
}

QSize Label::minimumSizeHint() const
{
    if (const RowTable* r = row()) {
        const QMargins m = rowMargins();
        const int w = r->minimumWidth(font(), wordWrap());
        // One line high: the words of a wrapping row go to more lines only as the width asks.
        return QSize(w + m.left() + m.right(), r->heightForWidth(QWIDGETSIZE_MAX / 2, font(), false) + m.top() + m.bottom());
    }
    if (!m_elide)
        return QLabel::minimumSizeHint();
    const QSize s = QLabel::minimumSizeHint();
    return QSize(qMin(s.width(), minimumWidth() > 0 ? minimumWidth() : 10), s.height());
}

QString Label::shownText() const
{
    const QString full = QLabel::text();
    const bool rich = m_rowActive || textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(full));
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
    if (const RowTable* r = row()) {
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
        return;
    }
    if (!m_elided) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    style()->drawItemText(&p, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}

} // namespace QOR
