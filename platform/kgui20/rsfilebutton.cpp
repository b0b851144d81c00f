/*
 * Draws a tile for one case file and splits its mouse input between the tile and a pin in the top
 * right corner. A left press on the pin is kept from QAbstractButton, so it starts no button
 * click; the release emits togglePinn instead. That signal leaves the entry unchanged: setPinned()
 * is what changes it, repaints and emits entryChanged.
 */
#include "rsfilebutton.h"
#include "QorSdkCore/knowniconnames.h"
#include "QorSdkGui/font.h"
#include "QorSdkGui/icon.h"
#include "QorSdkGui/palette.h"
#include "kcore20/modititle.h"
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

rsFileButton::rsFileButton(const qorDateiXmlEntry& entry, QWidget* parent, int style)
    : QAbstractButton(parent)
    , m_entry(entry)
    , m_style(style)
{
    // Makes Qt deliver the HoverEnter and HoverLeave events that event() turns into repaints.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedWidth(sizeHint().width());
    setText(entry.displayName());
    setToolTip(entry.getCloudFileId() > 0 ? entry.cloudAccountName() + QStringLiteral(": ") + entry.cloudFileDisplayText()
                                          : QDir::toNativeSeparators(entry.getFilePath()));
    setAccessibleName(text());
}

void rsFileButton::setPinned(bool pinned)
{
    // An unchanged state emits nothing, so a listener that sets the same value again causes no
    // signal loop.
    if (m_entry.isPinned() == pinned)
        return;
    m_entry.setPinned(pinned);
    update();
    emit entryChanged(m_entry);
}

// Measured from the right edge: a width of 200 gives x 174 to 195, leaving 4 pixels free.
QRect rsFileButton::pinRect() const { return QRect(width() - 26, 4, 22, 22); }

bool rsFileButton::event(QEvent* e)
{
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
        update();
    return QAbstractButton::event(e);
}

void rsFileButton::mousePressEvent(QMouseEvent* e)
{
    m_pinPressed = e->button() == Qt::LeftButton && pinRect().contains(e->pos());
    if (m_pinPressed) {
        e->accept();
        return;
    }
    QAbstractButton::mousePressEvent(e);
}

void rsFileButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_pinPressed) {
        m_pinPressed = false;
        e->accept();
        // Moving off the pin before the release cancels the toggle; the flag is already cleared,
        // so the next release is judged afresh.
        if (pinRect().contains(e->pos()))
            emit togglePinn(this);
        return;
    }
    QAbstractButton::mouseReleaseEvent(e);
}

void rsFileButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor onDark = QOR::Palette::color(QStringLiteral("COLOR_TEXT_ON_DARK"));
    QColor bg = QOR::Palette::color(QStringLiteral("COLOR_STARTCENTER_BUTTON_BACKGROUND"));
    if (isDown())
        bg = QOR::Palette::color(QStringLiteral("COLOR_STARTCENTER_BUTTON_PRESSED"));
    else if (underMouse())
        bg = QOR::Palette::color(QStringLiteral("COLOR_STARTCENTER_BUTTON_HOVER"));
    p.setPen(QPen(hasFocus() ? QOR::Palette::color(QStringLiteral("COLOR_FOCUS")) : bg.lighter(130), 1));
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);

    const QString pin = m_entry.isPinned() ? QOR::KnownIconNames::REISSZWECKEGESTECKT() : QOR::KnownIconNames::REISSZWECKELOSE();
    // The loose pin is painted only under the mouse, but its area takes presses either way.
    if (m_entry.isPinned() || underMouse())
        p.drawPixmap(pinRect().adjusted(3, 3, -3, -3), QOR::Icon::pixmap(pin, QSize(16, 16), 1));

    // The right margin of 30 keeps the title line clear of the pin, which begins 26 pixels from
    // the edge.
    const QRect r = rect().adjusted(10, 8, -30, -8);
    p.setPen(onDark);
    p.setFont(QOR::Font::normal(2));
    p.drawText(QRect(r.left(), r.top(), r.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
               QOR::global::rs_modi2ModiTitle(m_entry.getProgrammMode()));
    p.setFont(QOR::Font::semibold(3));
    // Starts at y 30, below the pin's last row at 25, so it can run under the pin with a margin of
    // 10 on both sides.
    const QRect name(r.left(), r.top() + 22, rect().width() - 20, 40);
    p.drawText(name, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    p.setFont(QOR::Font::normal(2));
    const QString where = m_entry.getCloudFileId() > 0 ? m_entry.cloudAccountName()
                                                       : QDir::toNativeSeparators(QFileInfo(m_entry.getFilePath()).path());
    const QRect folder(r.left(), rect().bottom() - 44, rect().width() - 20, 18);
    // The metrics belong to the font set just above, so the text is shortened to the width it is
    // really drawn with.
    p.drawText(folder, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(where, Qt::ElideMiddle, folder.width()));
    if (m_entry.getLastModified().isValid())
        p.drawText(QRect(r.left(), rect().bottom() - 24, rect().width() - 20, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   m_entry.getLastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm")) + QStringLiteral(" Uhr"));
}
