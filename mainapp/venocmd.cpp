// Main-window operations of the command side that the main window itself relies on.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/projektindex.h"
#include "kcore20/rsoptionsglobal.h"
#include "kcore20/tellumarparameter.h"
#include "qorplatformapi512/rslog.h"

void rsDroMainWindow::init()
{
    rs_logInfo(QStringLiteral("rsDroMainWindow::init()"));
    m_initDone = true;
    m_dispatchWord2 = 0;
}

void rsDroMainWindow::resetModiState()
{
    m_modiSwitchPending = false;
    m_modiSwitchFlag = false;
    m_selectedModi = 0;
    m_selectedCommand = 0;
    m_modiSwitchValue = 0;
    m_modiSwitchWidget = nullptr;
    m_modiIndex1 = -1;
    m_modiIndex2 = -1;
}

bool rsDroMainWindow::isUXBMode() { return rs_getConstTellumarParameterPtr()->isUXBMode() != 0; }

bool rsDroMainWindow::isMVMode() { return rs_getConstTellumarParameterPtr()->isClientMode(); }

void rsDroMainWindow::cleanUpProject(int mode, bool flag)
{
    const bool closing = !flag && (mode == 0 || mode == 2);
    if (mode == 1 && getViewController())
        getViewController()->reset();
    if (closing && !isMVMode()) {
        rs_logInfo(QStringLiteral("rs_getCommonApplication()->saveSettings();"));
        rsOptionsGlobal::getInstance()->sync();
    }
    if (mode == 1)
        rs_neuesProjekt(ProjektIndex::activeIndex());
}

void rsDroMainWindow::deleteViewController()
{
    delete getViewController();
    setViewController(nullptr);
}

void rsDroMainWindow::updateEurGui()
{
    // The EÜR toolbar action, menu and recent-file list come with the menu and ribbon building.
    notHandled("updateEurGui");
}

QString rsDroMainWindow::getMandantInfoHtml(bool)
{
    // Client tables exist only with the client-management program linked; none is.
    return QString();
}

int rsDroMainWindow::handelModiSelection(ulong level, ulong cmd, int startUp, int MandantenModus_)
{
    notHandled("handelModiSelection", QStringLiteral("%1, %2, %3, %4").arg(level).arg(cmd).arg(startUp).arg(MandantenModus_));
    return 0;
}
