#include "darkenwidgetraii.h"
#include "dialoghelper.h"

namespace QorServices {

DarkenWidgetRAII::DarkenWidgetRAII(QWidget* target)
{
    if (!target)
        if (QWidget* p = DialogHelper::getDialogParent())
            target = p->window();
    if (!target)
        return;
    m_cover = new QWidget(target);
    m_cover->setObjectName(QStringLiteral("DarkenWidgetCover"));
    m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_cover->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 90);"));
    m_cover->setGeometry(target->rect());
    m_cover->show();
    m_cover->raise();
}

DarkenWidgetRAII::~DarkenWidgetRAII() { delete m_cover.data(); }

namespace {
const char* const kDarkenCover = "DarkenWidgetOnCover";
}

void DarkenWidget::turnOn(QWidget* target, const QColor& color, double opacity)
{
    if (!target || isOn(target))
        return;
    auto* cover = new QWidget(target);
    cover->setObjectName(QLatin1String(kDarkenCover));
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    cover->setStyleSheet(QStringLiteral("background-color: rgba(%1, %2, %3, %4);")
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue())
                             .arg(qBound(0, int(opacity * 255), 255)));
    cover->setGeometry(target->rect());
    cover->show();
    cover->raise();
}

void DarkenWidget::turnOff(QWidget* target)
{
    if (!target)
        return;
    delete target->findChild<QWidget*>(QLatin1String(kDarkenCover), Qt::FindDirectChildrenOnly);
}

bool DarkenWidget::isOn(const QWidget* target)
{
    return target && target->findChild<QWidget*>(QLatin1String(kDarkenCover), Qt::FindDirectChildrenOnly);
}

} // namespace QorServices
