#include "infowidget.h"
#include <QLabel>
#include <QVBoxLayout>

namespace QorServices {

InfoWidget::InfoWidget(QWidget* parent) : QWidget(parent), m_title(new QLabel(this)), m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("InfoWidget"));
    m_title->setObjectName(QStringLiteral("InfoWidgetTitle"));
    m_text->setObjectName(QStringLiteral("InfoWidgetText"));
    m_title->setTextFormat(Qt::PlainText);
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_title);
    l->addWidget(m_text);
    l->addStretch(1);
    connect(m_text, &QLabel::linkActivated, this, &InfoWidget::linkActivated);
}

void InfoWidget::setTitle(const QString& title) { m_title->setText(title); }
void InfoWidget::setText(const QString& html) { m_text->setText(html); }
QString InfoWidget::title() const { return m_title->text(); }
QString InfoWidget::text() const { return m_text->text(); }

} // namespace QorServices
