// The main window's life cycle on the command side: set-up after construction and mode
// switches, the navigation view, closing down a case, the way back to the mode choice, the
// preparation of a quit without questions and the autosave tick.
#include "mainapp/rsdromainwindow.h"
#include "kgui20/help/rssearchdialog.h"
#include "kcore20/casefile/backuphandlers.h"
#include "kcore20/bookings/bookingplugin.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/venoini.h"
#include "kcore20/data/vezave.h"
#include "kgui20/casefile/autosave.h"
#include "kgui20/casefile/lockfile.h"
#include "kgui20/dialogs/qorplausilistendialog.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/navigation/rsnaviview.h"
#include "kgui20/navigation/rsordermode.h"
#include "kgui20/dataview/verwaltung.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "services/finance/core/orvikbankingplugin.h"
#include "vezave/assfunc.h"
#include <QFileInfo>
#include <memory>
#include "mainapp/casefiles/casefilerelease.h"

void releaseCaseFiles(bool restartAutosave)
{
    rs_logInfo(QStringLiteral("AutoSave::cleanUpAutoSave()"));
    AutoSave::cleanUpAutoSave();
    if (restartAutosave)
        AutoSave::initAutoSave(3182);
    rs_logInfo(QStringLiteral("LockFile::cleanUpLockFile()"));
    LockFile::cleanUpLockFile();
    std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(ProjektIndex::activeIndex().documentContainer(1, 1, 2));
    if (store)
        store->isOpen();
}

namespace {
// No autosave in EÜR, client management, forecast, logbook and the mode 0x80000000.
const unsigned long kNoAutosaveModes = 0x84012200ul;


bool isEurOrLogbook() { return QOR::Project::isModiActive(ProgramMode::EUE) || QOR::Project::isModiActive(0x4000000); }
} // namespace

bool naviNodeFilter(rsNaviNode* node)
{
    if (!node)
        return false;
    if (node->getId() == 0 || QOR::Project::isModiActive(0x8))
        return true;
    return isNaviNodeRelevant(node->getId());
}

void rsDroMainWindow::init()
{
    rs_logInfo(QStringLiteral("rsDroMainWindow::init()"));
    m_initDone = true;
    m_dispatchWord2 = 0;
    rsOptionsGlobal* opt = rsOptionsGlobal::getInstance();

    if (QOR::global::GetGlobal()->isVELMOVersion() && !rsOptionsGlobal::isProg(QStringLiteral("VQ_MV*"))
        && (rs_getTestModeTestId() == QLatin1String("GUITEST") || rs_isSubTest(QStringLiteral("GUI"))))
        opt->updateOptionData(QStringLiteral("DlgViewer"), QString(), 64);

    ViewControllerBase* vc = getViewController();
    if (rs_isAnyTest() || (vc && !existViewer(17)))
        deleteMainNaviView();
    if (rsNaviTree_* tree = rsNaviTree_::getTree()) {
        tree->clear();
        tree->build();
        tree->setMainFilter(naviNodeFilter);
        rs_setNaviTree(tree);
    }
    if (rs_isAnyTest() || (vc && vc->currentViewer() != 17)) {
        createMainNaviView();
        if (QWidget* view = getMainNaviView())
            view->hide();
    }

    if (Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex()))
        v->clearMainFilter();

    resetDefaultViewer(false);
    setFName(QString());
    setMainCaption();
    AutoSave::initAutoSave(3182);
    updateLastProject(QString());

    VenoIni* ini = VenoIni::getInstance();
    if (ini->readString(QStringLiteral("DevCmdWin"), QStringLiteral("visible"), QStringLiteral("0")).toInt() != 0)
        showDevCmdWindow(1);
    if (ini->readString(QStringLiteral("DevSpyWin"), QStringLiteral("visible"), QStringLiteral("0")).toInt() != 0)
        showDevSpyWindow(1);

    // cleanUpProject cleared the factory before a mode switch: the plug-in comes back here.
    QOR::BookingFactory* factory = QOR::BookingFactory::instance();
    if (!factory->getPlugin(QOR::BookingPluginType::Orvik))
        factory->addPlugin(QOR::BookingPluginType::Orvik, new QOR::OrvikBankingPlugin);
}

void rsDroMainWindow::createMainNaviView()
{
    if (getMainNaviView())
        return;
    rs_logInfo(QStringLiteral("rsDroMainWindow::createMainNaviView()"));
    rsNaviNode::setOrderMode(rs_getOrderMode());
    rsNaviTreeBase_* tree = rs_getNaviTree();
    if (!tree) {
        tree = rsNaviTree_::getTree();
        rs_setNaviTree(tree);
    }
    tree->setMainFilter(naviNodeFilter);
    rsNaviView* view = nullptr;
    const int kind = rsOptionsGlobal::getInstance()->getOptionInt(QStringLiteral("DlgViewer"), QString());
    if (rs_isAnyTest() && !QOR::global::GetGlobal()->isVELMOVersion())
        view = new rsNaviThemeView(this, tree, naviNodeFilter);
    else if (kind == 16)
        view = new rsNaviToolBoxView(this, tree, naviNodeFilter);
    else if (kind == 64)
        view = new rsNaviThemeBarView(this, tree, naviNodeFilter);
    else
        view = new rsNaviThemeView(this, tree, naviNodeFilter);
    setMainNaviView(view);
}

void rsDroMainWindow::cleanUpProject(int mode, bool keep)
{
    ScopedAutosaveOff autosaveOff;
    qorPlausilistenFlyout::kill();
    qorPlausilistenDialog::kill();
    const bool closing = !keep && (mode == 0 || mode == 2);
    if (closing)
        releaseCaseFiles(false);
    if (mode == 1 && getViewController()) {
        rs_logInfo(QStringLiteral("control->reset(true);"));
        getViewController()->reset();
    }
    if (closing) {
        if (!isMVMode()) {
            rs_logInfo(QStringLiteral("rs_getCommonApplication()->saveSettings();"));
            rsOptionsGlobal::getInstance()->sync();
        }
        QOR::BookingFactory::instance()->clear();
    }
    // The hits of a search belong to the case that is going.
    if (rsSearchInterface* search = getSearchDialog())
        search->reset();
    if (mode == 1) {
        rs_logInfo(QStringLiteral("neuesProjekt();"));
        rs_neuesProjekt(ProjektIndex::activeIndex());
    }
}

void rsDroMainWindow::deleteViewController()
{
    delete getViewController();
    setViewController(nullptr);
}

void rsDroMainWindow::restartModeSelection(bool cmd, bool startUp)
{
    ScopedAutosaveOff autosaveOff;
    if (!startUp)
        releaseCaseFiles(true);
    handelModiSelection(0, cmd ? 1 : 0, startUp ? 1 : 0, isMandantReselection() ? 1 : 0);
    // Until the mode choice runs here, what stays of the old case goes as after a close.
    cleanUpAfterClose();
}

int rsDroMainWindow::prepareQuitWithoutInteraction(bool force)
{
    if (Verwaltung* stack = GetFensterStack(1))
        if (stack->GetTop())
            stack->KillAll();
    confirmLeavePlanspielModus(true);
    if (ViewControllerBase* vc = getViewController())
        vc->deleteViewer(-2);

    const ProjektIndex active = ProjektIndex::activeIndex();
    Vezave* v = GetVezavePtrGlobal(active);
    bool cancel = false;
    const zTime autoSaveAt = AutoSave::autoSaveTime(zTime::badTime());
    AutoSave::autoSaveTime(autoSaveAt);
    auto saveAs = [&] {
        rsCommandEvt evt(this, 3063);
        return saveAsFlow(&evt, active, 0, QString());
    };
    auto saveNamed = [&] {
        rsCommandEvt evt(this, 3064);
        return saveFlow(&evt, active, 0, QString());
    };
    if (!autoSaveAt.isBad() && autoSaveAt != zTime(0, 0, 0)) {
        if (!getFName().isEmpty() || (v && v->SichernNoetig())) {
            if (saveAs() == 0)
                cancel = true;
            else
                cleanUpProject(0, false);
        }
    } else {
        if (v && (QOR::Project::isModiActive(ProgramMode::EUE)
                  || (QOR::Project::isModiActive(0x4000000) && !getFName().isEmpty())))
            v->SetSichernNoetig();
        if (v && v->SichernNoetig()) {
            const int answer = askSaveChangedCase();
            // A case with a name is saved under it; only a new one asks where.
            if (answer == 2 || (answer == 0 && saveNamed() == 0))
                cancel = true;
            if (!cancel)
                v->ClearSichernNoetig();
        }
    }

    if (isEurOrLogbook() && !getFName().isEmpty() && QFileInfo(getFName()).isFile()
        && QOR::BackupHandlerFactory::isActive()) {
        QOR::BackupHandlersGuard handlers = QOR::BackupHandlerFactory::createHandlers(0x10);
        if (handlers.isValid()) {
            QOR::BackupHandlerFactory::BaseConfig(handlers, QStringLiteral("vorProgrammUpdate"));
            handlers->backup(getFName(), 0x3f);
        }
    }
    if (!cancel && checkDependentPrograms() != 0)
        cancel = true;
    if (cancel && !force)
        return 1;
    closeCloudFile();
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (cloud->isLoggedIn())
        cloud->logout();
    return rsVezaveMainWindow::prepareQuitWithoutInteraction(false);
}

void rsDroMainWindow::appTimerTimeout()
{
    if (isPlanspielModus())
        return;
    if (rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("Musterfall"), QStringLiteral("FileProperties")))
        return;
    if (QOR::Project::getCurrentModi() == 0 || QOR::Project::isModiActive(kNoAutosaveModes))
        return;
    AutoSave::autoSave(this, 0);
}
