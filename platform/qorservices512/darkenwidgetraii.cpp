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

} // namespace QorServices
