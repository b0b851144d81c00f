#include "kgui20/widgets/rsinfobutton.h"
#include <QToolTip>

rsInfoButton::rsInfoButton(QWidget* parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("rsInfoButton"));
    setText(QStringLiteral("i"));
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this]() { QToolTip::showText(mapToGlobal(rect().bottomLeft()), toolTip(), this); });
}

void rsInfoButton::setTooltipInfo(const qorTooltipInfo& info)
{
    m_info = info;
    // Title and text are program texts (macros already expanded); the title is escaped as plain.
    QString tip = QStringLiteral("<b>%1</b>").arg(info.title().toHtmlEscaped());
    if (!info.text().isEmpty())
        tip += QStringLiteral("<br>") + info.text();
    setToolTip(tip);
}
