/*
 * Draws a case file as a card and handles its two click areas, the card and the pin in its corner.
 * Local, cloud and sample cases all go through the first constructor, so painting and clicks work
 * from one entry; a cloud id above 0 or a sample kind other than 0 tells them apart. A click on
 * the pin only emits togglePinn, and the entry changes when setPinned() is called. A card click
 * opens a local file only if no grid encloses the button.
 */
#include "kgui20/backstage/rsfilebutton.h"
#include "kgui20/mainwindow/rslinkaction.h"
#include "QorSdkCore/knowniconnames.h"
#include "QorSdkGui/font.h"
#include "QorSdkGui/icon.h"
#include "QorSdkGui/palette.h"
#include "kcore20/program/modititle.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>

rsFileButton::rsFileButton(const qorDateiXmlEntry& entry, QWidget* parent, int style)
    : QAbstractButton(parent)
    , m_entry(entry)
    , m_style(style)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The grid computes its columns from this width, taking the first button's as the width of
    // all.
    setFixedWidth(sizeHint().width());
    setText(entry.displayName());
    setPlainToolTip(entry.getCloudFileId() > 0 ? entry.cloudAccountName() + QStringLiteral(": ") + entry.cloudFileDisplayText()
                                               : QDir::toNativeSeparators(entry.getFilePath()));
    setAccessibleName(text());
    connect(this, &QAbstractButton::clicked, this, &rsFileButton::openOnItsOwn);
}

void rsFileButton::setPlainToolTip(const QString& text)
{
    // A tool tip that looks like markup is shown as markup: names and paths are escaped.
    setToolTip(Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap));
}

// Connected for every button, so it must itself turn away the cases it does not open: cloud cases,
// sample cases and invalid entries.
void rsFileButton::openOnItsOwn()
{
    // In a file grid the page decides what a click does; a button on its own opens its local file.
    if (m_entry.getCloudFileId() > 0 || m_musterfallType != 0 || !m_entry.isValid())
        return;
    // The whole parent chain is searched by class name. If the grid class were renamed without
    // changing this string, its buttons would open files by themselves as well.
    for (QObject* o = parent(); o; o = o->parent())
        if (o->inherits("rsCloudFileGridWidget"))
            return;
    // The link carries the program mode and a hash of the path, not the path itself.
    rsLinkAction::getSingleInstanz()->link(this, QStringLiteral("slot:///main/backstageAction(QString=backstage.modi(%1).openlastproject(%2))")
                                                     .arg(m_entry.getProgrammMode())
                                                     .arg(m_entry.getFilePathHash()));
}

namespace {
// The comparison is case-sensitive, and any other kind, an empty one included, gets mode 0x1.
PROGRAM_MODE modeOfKind(const QString& kind)
{
    if (kind == QLatin1String("UST"))
        return 0x80;
    if (kind == QLatin1String("GST"))
        return 0x100;
    return 0x1;
}
} // namespace

// An id that is zero, negative or not a number becomes 1, since the rest of the class knows a
// cloud case by an id above 0. The file as it was passed in stays in m_cloudFile. Text and tool
// tip set by the first constructor are then replaced.
rsFileButton::rsFileButton(const cloudFile& file, QWidget* parent, int style)
    : rsFileButton(qorDateiXmlEntry::cloudEntry(qMax(1, file.id.toInt()), file.accountName.isEmpty() ? QStringLiteral("-") : file.accountName,
                                                file.name, modeOfKind(file.kind), QDateTime()),
                   parent, style)
{
    m_cloudFile = file;
    setText(file.name);
    setPlainToolTip(file.accountName + QStringLiteral(": ") + file.name);
}

// Kind 2, for example, gives "Musterfall Verheiratet". A kind outside 1 to 5 gets no name, which
// also keeps the array index in range. The kind is set after construction, so the first
// constructor still sees an ordinary entry.
rsFileButton* rsFileButton::musterfall(int kind, QWidget* parent, int style)
{
    static const char* const names[] = {"Ledig", "Verheiratet", "mit Steuerdaten", "mit Bescheid", "mit Banking"};
    const QString name = kind >= 1 && kind <= 5 ? QString::fromUtf8(names[kind - 1]) : QString();
    auto* b = new rsFileButton(qorDateiXmlEntry(QStringLiteral("Musterfall ") + name, 0x1, QDateTime()), parent, style);
    b->m_musterfallType = kind;
    b->setText(QStringLiteral("Musterfall ") + name);
    b->setPlainToolTip(b->text());
    return b;
}

void rsFileButton::setPinned(bool pinned)
{
    // Setting the same state again emits nothing, so a receiver of entryChanged may call back
    // without starting a loop.
    if (m_entry.isPinned() == pinned)
        return;
    m_entry.setPinned(pinned);
    update();
    emit entryChanged(m_entry);
}

// Shared by painting and hit testing, so the drawn pin and its click area move together.
QRect rsFileButton::pinRect() const { return QRect(width() - 26, 4, 22, 22); }

bool rsFileButton::event(QEvent* e)
{
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
        update();
    return QAbstractButton::event(e);
}

void rsFileButton::mousePressEvent(QMouseEvent* e)
{
    // A press on the pin is kept from QAbstractButton, so the card is neither drawn as pressed nor
    // sends clicked().
    m_pinPressed = e->button() == Qt::LeftButton && pinRect().contains(e->pos());
    if (m_pinPressed) {
        e->accept();
        return;
    }
    QAbstractButton::mousePressEvent(e);
}

void rsFileButton::mouseReleaseEvent(QMouseEvent* e)
{
    // The base class never saw the matching press, so the release is kept from it too. Letting go
    // outside the pin cancels the toggle.
    if (m_pinPressed) {
        m_pinPressed = false;
        e->accept();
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
    // A loose pin shows only under the mouse, a set one at all times.
    if (m_entry.isPinned() || underMouse())
        p.drawPixmap(pinRect().adjusted(3, 3, -3, -3), QOR::Icon::pixmap(pin, QSize(16, 16), 1));

    // The right margin of 30 keeps the top line clear of the pin, which begins 26 pixels from the
    // edge. The lines below it use almost the full width.
    const QRect r = rect().adjusted(10, 8, -30, -8);
    p.setPen(onDark);
    // The program part and its year: a smaller size before the year is cut off.
    const QString part = QOR::global::rs_modi2ModiTitle(m_entry.getProgrammMode());
    // If even step 0 is too wide, the loop ends with that font set and the text is elided.
    for (int step = 2; step >= 0; --step) {
        p.setFont(QOR::Font::normal(step));
        if (p.fontMetrics().horizontalAdvance(part) <= r.width())
            break;
    }
    p.drawText(QRect(r.left(), r.top(), r.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(part, Qt::ElideRight, r.width()));
    p.setFont(QOR::Font::semibold(3));
    // At the grid's card height of 120 the name fills y 30 to 69, the folder 75 to 92 and the date
    // 95 to 112, so they do not overlap. A lower card would push them into each other.
    const QRect name(r.left(), r.top() + 22, rect().width() - 20, 40);
    p.drawText(name, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    p.setFont(QOR::Font::normal(2));
    const QString where = m_entry.getCloudFileId() > 0 ? m_entry.cloudAccountName()
                          : m_musterfallType != 0     ? QString()   // a sample case lies nowhere
                                                      : QDir::toNativeSeparators(QFileInfo(m_entry.getFilePath()).path());
    const QRect folder(r.left(), rect().bottom() - 44, rect().width() - 20, 18);
    p.drawText(folder, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(where, Qt::ElideMiddle, folder.width()));
    // Cloud and sample cases are built with an empty date and so have no date line.
    if (m_entry.getLastModified().isValid()) {
        const QRect when(r.left(), rect().bottom() - 24, rect().width() - 20, 18);
        QString text = m_entry.getLastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm")) + QStringLiteral(" Uhr");
        if (p.fontMetrics().horizontalAdvance(text) > when.width())
            text.chop(4);   // the time without " Uhr" on a narrow card
        p.drawText(when, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}
