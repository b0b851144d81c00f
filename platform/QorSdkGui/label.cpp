#include "label.h"
#include "css.h"
#include <QPainter>
#include <QStyle>
#include <QTextDocument>

namespace QOR {

Label::Label(QWidget* parent) : Label(QString(), parent) {}

Label::Label(const QString& text, QWidget* parent) : QLabel(text, parent) { Css::apply(this, QStringLiteral("Label")); }

void Label::enableElide(bool on)
{
    m_elide = on;
    updateElision();
    update();
}

void Label::setText(const QString& text)
{
    QLabel::setText(text);
    updateElision();
}

QSize Label::minimumSizeHint() const
{
    if (!m_elide)
        return QLabel::minimumSizeHint();
    const QSize s = QLabel::minimumSizeHint();
    return QSize(qMin(s.width(), minimumWidth() > 0 ? minimumWidth() : 10), s.height());
}

QString Label::shownText() const
{
    const QString full = QLabel::text();
    const bool rich = textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(full));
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
    if (!m_elided) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    style()->drawItemText(&p, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}

} // namespace QOR
