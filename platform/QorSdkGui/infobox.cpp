#include "infobox.h"
#include "css.h"
#include "icon.h"
#include <QPixmap>
#include <QVariant>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace QOR {

InfoBox::InfoBox(const QString& text, QWidget* parent) : QFrame(parent), m_label(new QLabel(this)), m_iconLabel(new QLabel(this))
{
    m_iconLabel->hide();
    setObjectName(QStringLiteral("InfoBox"));
    setFrameShape(QFrame::StyledPanel);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::RichText);
    auto* l = new QHBoxLayout(this);
    l->addWidget(m_iconLabel, 0, Qt::AlignTop);
    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_label);
    l->addLayout(m_column, 1);
    setText(text);
}

void InfoBox::setAdditionalWidget(QWidget* widget)
{
    if (widget == m_additional)
        return;
    delete m_additional;
    m_additional = widget;
    if (widget)
        m_column->addWidget(widget);
}

void InfoBox::setText(const QString& html) { m_label->setText(html); }
QString InfoBox::text() const { return m_label->text(); }

void InfoBox::setIcon(const QString& name, const QSize& size)
{
    m_icon = name;
    m_iconSize = size;
    const QPixmap p = Icon::pixmap(name, size);
    m_iconLabel->setPixmap(p);
    m_iconLabel->setFixedSize(size);
    m_iconLabel->setVisible(!p.isNull());
}

void InfoBox::setInfoBoxStyle(int style)
{
    m_style = style;
    setProperty("infoBoxStyle", style);
    Css::repolish(this);
}

} // namespace QOR
