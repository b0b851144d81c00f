#include "overviewbutton.h"
#include <QLabel>
#include <QVBoxLayout>

namespace QOR {

OverviewButton::OverviewButton(QWidget* parent, int stylingMethod)
    : QPushButton(parent), m_styling(stylingMethod), m_title(new QLabel(this)), m_description(new QLabel(this)),
      m_note(new QLabel(this))
{
    setObjectName(QStringLiteral("OverviewButton"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    for (QLabel* l : {m_title, m_description, m_note}) {
        l->setTextFormat(Qt::RichText);
        l->setWordWrap(true);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(l);
    }
    m_title->setObjectName(QStringLiteral("title"));
    m_description->setObjectName(QStringLiteral("description"));
    m_note->setObjectName(QStringLiteral("note"));
    setMinimumHeight(56);
}

void OverviewButton::setIcon(const QString& iconName, const QSize& size)
{
    m_iconName = iconName;
    m_iconSize = size;
    QPushButton::setIcon(QIcon(QStringLiteral(":/icons/") + iconName));
    setIconSize(size);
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
QString OverviewButton::title() const { return m_title->text(); }
QString OverviewButton::description() const { return m_description->text(); }
QString OverviewButton::note() const { return m_note->text(); }

} // namespace QOR
