#include "iconbutton.h"
#include "font.h"
#include "icon.h"
#include "palette.h"
#include <QPainter>

namespace QOR {

namespace {
constexpr int IconSize = 16;
constexpr int Pad = 6;
constexpr int MenuArrow = 14;
} // namespace

IconButton::IconButton(int buttonStyle, QWidget* parent) : AbstractButton(parent) { setButtonStyle(buttonStyle); }

void IconButton::setButtonStyle(int buttonStyle)
{
    m_style = buttonStyle;
    setFont(Font::font(3, m_style == 4 ? Font::SemiBold : Font::Normal));
    updateGeometry();
    update();
}

void IconButton::setIconName(const QString& name)
{
    m_iconName = name;
    setIcon(Icon(name, onDark() ? 1 : 0));
    updateGeometry();
    update();
}

QSize IconButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // Two pixels of slack: the eliding in paintEvent measures fractional widths.
    int w = Pad * 2 + (m_iconName.isEmpty() ? 0 : IconSize) + fm.horizontalAdvance(shownText()) + 2;
    if (!m_iconName.isEmpty() && !text().isEmpty())
        w += Pad;
    if (isMenuIndicatorForced())
        w += MenuArrow;
    return QSize(w, qMax(IconSize, fm.height()) + Pad);
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor fg = Palette::color(onDark() ? QStringLiteral("COLOR_TEXT_ON_DARK") : QStringLiteral("COLOR_TEXT_HIGHLIGHT"));
    if (isDown() || underMouse()) {
        QColor bg = fg;
        bg.setAlpha(isDown() ? 60 : 30);
        p.fillRect(rect(), bg);
    }
    QRect r = rect().adjusted(Pad, 0, -Pad, 0);
    if (!m_iconName.isEmpty()) {
        icon().paint(&p, QRect(r.left(), r.center().y() - IconSize / 2, IconSize, IconSize));
        r.setLeft(r.left() + IconSize + Pad);
    }
    if (isMenuIndicatorForced()) {
        drawMenuIndicator(p, rect().adjusted(0, 0, -2, 0), fg);
        r.setRight(r.right() - MenuArrow);
    }
    p.setPen(isEnabled() ? fg : Palette::color(QStringLiteral("COLOR_TEXT_GRAY")));
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(shownText(), Qt::ElideRight, r.width()));
}

} // namespace QOR
