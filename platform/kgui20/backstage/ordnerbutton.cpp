/*
 * Draws a folder button whose layout depends on whether a second text is set. With one line the
 * caption is centred beside the icon; with two, the caption takes the upper half and the smaller,
 * greyed text the lower.
 */
#include "kgui20/backstage/ordnerbutton.h"
#include <QPainter>
#include <QStyleOption>

OrdnerButton::OrdnerButton(const QString& caption, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setIconSize(QSize(24, 24));
}

void OrdnerButton::setBottomText(const QString& text)
{
    m_bottomText = text;
    setToolTip(text);
    // The second line changes the height sizeHint() asks for, so the layout has to ask again.
    updateGeometry();
    update();
}

QSize OrdnerButton::sizeHint() const
{
    const QFontMetrics fm(font());
    const int lines = m_bottomText.isEmpty() ? 1 : 2;
    // With a 24 pixel icon and 16 pixel lines, one line gives 24 + 12 = 36 and two give 32 + 12 =
    // 44. The second text does not widen the button; it is elided when painted.
    return QSize(iconSize().width() + 20 + fm.horizontalAdvance(text()), qMax(iconSize().height(), lines * fm.height()) + 12);
}

void OrdnerButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (underMouse() || hasFocus())
        p.fillRect(rect(), palette().color(QPalette::Midlight));
    const QRect iconRect(6, (height() - iconSize().height()) / 2, iconSize().width(), iconSize().height());
    if (!icon().isNull())
        icon().paint(&p, iconRect);
    QRect textRect = rect().adjusted(iconRect.right() + 10, 4, -4, -4);
    p.setPen(palette().color(QPalette::WindowText));
    if (m_bottomText.isEmpty()) {
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
        return;
    }
    const int half = textRect.height() / 2;
    p.drawText(textRect.adjusted(0, 0, 0, -half), Qt::AlignLeft | Qt::AlignBottom, text());
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    p.setFont(small);
    p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    p.drawText(textRect.adjusted(0, half, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               QFontMetrics(small).elidedText(m_bottomText, Qt::ElideMiddle, textRect.width()));
}
