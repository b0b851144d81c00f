/*
 * Builds a push button whose visible content is a row of child labels instead of its own caption:
 * icon, a column of three texts, accessory. The constructor creates and lays out all labels and
 * hides the optional ones; the setters fill a label and show it only when it has something to
 * show. The size hints come from that layout.
 */
#include "overviewbutton.h"
#include "css.h"
#include "font.h"
#include "icon.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace QOR {

// Delegates with an empty title, so both constructors build the same layout.
OverviewButton::OverviewButton(QWidget* parent, int stylingMethod) : OverviewButton(QString(), parent, stylingMethod) {}

OverviewButton::OverviewButton(const QString& title, QWidget* parent, int stylingMethod)
    : QPushButton(parent), m_styling(stylingMethod), m_icon(new QLabel(this)), m_title(new QLabel(this)),
      m_description(new QLabel(this)), m_note(new QLabel(this)), m_accessory(new QLabel(this))
{
    setObjectName(QStringLiteral("OverviewButton"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(m_accessory, 0, Qt::AlignVCenter);
    for (QLabel* l : {m_title, m_description, m_note}) {
        l->setTextFormat(Qt::RichText);
        l->setWordWrap(true);
        texts->addWidget(l);
    }
    // Mouse events pass through the labels to the button, so a press on the text or an icon counts
    // as a press on the button.
    for (QLabel* l : {m_icon, m_title, m_description, m_note, m_accessory})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Hidden labels take no room in the layout. The title is the only one left visible, even when
    // it is empty.
    m_icon->hide();
    m_accessory->hide();
    m_description->hide();
    m_note->hide();
    // Named before the sheet is applied, so that selectors by object name can tell the three texts
    // apart.
    m_title->setObjectName(QStringLiteral("title"));
    m_description->setObjectName(QStringLiteral("description"));
    m_note->setObjectName(QStringLiteral("note"));
    m_title->setFont(Font::semibold(5));
    m_title->setText(title);
    setMinimumHeight(56);
    Css::apply(this, QStringLiteral("OverviewButton"));
}

void OverviewButton::setIcon(const QString& iconName, const QSize& size)
{
    m_iconName = iconName;
    m_iconSize = size;
    m_icon->setPixmap(Icon::pixmap(iconName, size));
    m_icon->setFixedSize(size);
    // An empty name hides the label; the fixed size set above then has no effect on the layout.
    m_icon->setVisible(!iconName.isEmpty());
}

void OverviewButton::setAccessory(const QString& iconName, const QSize& size)
{
    m_accessoryName = iconName;
    m_accessory->setPixmap(Icon::pixmap(iconName, size));
    m_accessory->setFixedSize(size);
    m_accessory->setVisible(!iconName.isEmpty());
}

void OverviewButton::setTitle(const QString& title) { m_title->setText(title); }
void OverviewButton::setDescription(const QString& description)
{
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
}
void OverviewButton::setNote(const QString& note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}
QSize OverviewButton::sizeHint() const
{
    // Raises the height to the minimum of 56 and leaves the width alone: a layout hint of 300x40
    // becomes 300x56, while 300x90 stays.
    return layout()->sizeHint().expandedTo(QSize(0, minimumHeight()));
}

QSize OverviewButton::minimumSizeHint() const
{
    return layout()->minimumSize().expandedTo(QSize(0, minimumHeight()));
}

QString OverviewButton::title() const { return m_title->text(); }
QString OverviewButton::description() const { return m_description->text(); }
QString OverviewButton::note() const { return m_note->text(); }

} // namespace QOR
