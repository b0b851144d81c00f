#include "kgui20/wizards/qoroverlaywizzardpage.h"
#include "kgui20/wizards/qoroverlaywizzardbase.h"

qorOverlayWizzardPage::qorOverlayWizzardPage(qorOverlayWizzardBase* wizzard, const zResId& resId,
                                             QObject* editData, int sizeValue)
    : zWinDialog(wizzard, resId, editData), m_wizzard(wizzard), m_sizeValue(sizeValue)
{
    setWindowFlags(Qt::Widget);
}

void qorOverlayWizzardPage::doBeforeShow()
{
    if (!m_xmlTried) {
        m_xmlTried = true;
        tryToReadXml();
    }
    initBeforeShow();
    DatenBase_Get();
}

int qorOverlayWizzardPage::postEditGui(const QString& name)
{
    const int result = zWinDialog::postEditGui(name);
    if (m_wizzard && m_wizzard->getCurrentPage() == this)
        m_wizzard->showControls();
    return result;
}
