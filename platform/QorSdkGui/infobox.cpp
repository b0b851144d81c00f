#include "infobox.h"
#include <QHBoxLayout>
#include <QLabel>

namespace QOR {

InfoBox::InfoBox(const QString& text, QWidget* parent) : QFrame(parent), m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("InfoBox"));
    setFrameShape(QFrame::StyledPanel);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::RichText);
    auto* l = new QHBoxLayout(this);
    l->addWidget(m_label, 1);
    setText(text);
}

void InfoBox::setText(const QString& html) { m_label->setText(html); }
QString InfoBox::text() const { return m_label->text(); }

} // namespace QOR
