// The program-mode switch: a mode is chosen (level 1), a command says what to do in it
// (level 2), the switch itself (level 99); level 0 starts a selection and level 3 only resets.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/data/datentyp.h"
#include "kcore20/casefile/fallinfo.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/protokoll_.h"
#include "kcore20/program/rserrorexception.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/program/startcode.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/data/vezave.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/mainwindow/rsribbonwidget.h"
#include "kimp20/rsuxbimport.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/message.h"
#include <QGuiApplication>

namespace {
const QString Private = QStringLiteral("Private");
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
bool component(const char* name) { return rsOptionsGlobal::isComponent(QLatin1String(name)); }
bool ribbonOrBackstage() { return component("COMPONENTSDB_OPTION_FEAT_RIBBON") || component("COMPONENTSDB_OPTION_FEAT_BACKSTAGE"); }
void setKeinFallAngelegt(int value) { opt()->updateOptionData(QStringLiteral("KeinFallAngelegt"), Private, value); }
Vezave* activeCase() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }

void freshProtocol(bool withSwitchEntry)
{
    if (Protokoll_* p = ProjektIndex::activeIndex().GetProtokoll()) {
        p->ClearAll();
        if (withSwitchEntry)
            p->Add(1, 0);
    }
}

void postToMain(int id)
{
    rsCommonApplication* app = rsCommonApplication::instance();
    QOR::global::PostQtWmCommand(id, 0L, app && app->commonMainWidget() ? app->commonMainWidget() : rs_getCommonMainWindow());
}

// The association link's error: reported; error number 64 ends the program.
void reportUxbError(const rsErrorException& e)
{
    QorServices::Message::message(nullptr, QStringLiteral("Fehler"),
                                  QStringLiteral("Der Datenaustausch mit UXB konnte nicht durchgeführt werden auf Grund folgenden "
                                                 "Fehlers:\n")
                                      + e.text());
    if (e.errorCode() == 64)
        rs_quitApplication();
}

// The start mode of editions with ribbon or backstage: 2 for the wage-tax reduction editions.
PROGRAM_MODE ribbonStartMode()
{
    const int kind = QOR::global::program_is();
    return kind == 3 || (kind == 17 && rs_getConstTellumarParameterPtr()->getProgramModeFromTaxMode() == 2) ? 2 : 1;
}
} // namespace

void rsDroMainWindow::resetModiState()
{
    m_modiStartUp = false;
    m_modiSelected = 0;
    m_lastModi = 0;
    m_modiCmdGiven = false;
    m_savedMainFilter = 0xFFFFFFFFu;
    m_savedSubFilter = 0xFFFFFFFFu;
}

bool rsDroMainWindow::isNaviModeEight()
{
    if (!opt()->hasOption(QStringLiteral("NaviMode"), QString()))
        return false;
    return opt()->getOptionInt(QStringLiteral("NaviMode"), QString()) == 8;
}

void rsDroMainWindow::beginModiSelection(ulong cmd, int startUp, ProjektIndex slot, bool resetFlag)
{
    m_modiStartUp = startUp != 0;
    m_modiSelected = 0;
    m_lastModi = QOR::Project::getCurrentModi();
    m_modiCmdGiven = cmd != 0;
    m_savedMainFilter = 0xFFFFFFFFu;
    m_savedSubFilter = 0xFFFFFFFFu;
    setFName(QString());
    if (ViewControllerBase* vc = getViewController()) {
        vc->deleteViewer(0);
        if (resetFlag)
            vc->reset();
    }
    rs_neuesProjekt(slot);
    freshProtocol(false);
    closePopups(0xFFFFFFFFul);
    setMainCaption();
}

void rsDroMainWindow::restoreCaseFilters()
{
    if (Vezave* v = activeCase()) {
        v->setMainFilter(m_savedMainFilter);
        v->setSubFilter(m_savedSubFilter);
    }
    if (!QOR::Project::isModiActive(ProgramMode::GEF_ONLY))
        QOR::global::GetGlobal()->SetWelcherFreibetrag(m_savedFreibetrag);
}

bool rsDroMainWindow::refreshUxbStatus()
{
    rsUxbImport* link = rsUxbImport::instance();
    if (!link->isConnected())
        return false;
    bool done = false;
    opt()->updateOptionData(QStringLiteral("UxbStartStatus"), Private, 0);
    try {
        if (link->getUxbAction() == 1) {
            opt()->updateOptionData(QStringLiteral("UxbStartStatus"), Private, 1);
            rsUxbImport::UpdatePersData(0, 2);
            done = true;
        }
    } catch (const rsErrorException& e) {
        reportUxbError(e);
    }
    QString text;
    try {
        text = link->getMandantInfo(0);
    } catch (const rsErrorException&) {
        // The text stays empty; the error of this exchange was reported above or comes again.
    }
    emit signal_setMandantText(text);
    return done;
}

int rsDroMainWindow::handelModiSelection(ulong level, ulong cmd, int startUp, int MandantenModus_)
{
    rs_logInfo(QStringLiteral("rsDroMainWindow::handelModiSelection(%1, %2, %3, %4)").arg(level).arg(cmd).arg(startUp).arg(MandantenModus_));
    if (ribbonOrBackstage() && startUp == 1)
        return switchModi(level, cmd, startUp, MandantenModus_);
    if (startUp != -1)
        beginModiSelection(cmd, startUp, ProjektIndex::activeIndex(), true);

    switch (level) {
    case 0:
        if (!m_modiCmdGiven)
            return handelModiSelection(99, 0, -1, MandantenModus_);
        if (ribbonOrBackstage()) {
            if (component("COMPONENTSDB_OPTION_FEAT_MENUE"))
                setupMenuBar();
            return handelModiSelection(1, ribbonStartMode(), -1, 0);
        }
        handelModiSelection(1, m_modiSelected, -1, 0);
        return 0;
    case 1:
        return modiChosen(cmd, startUp, MandantenModus_);
    case 2:
        return modiCommand(cmd, startUp, MandantenModus_);
    case 99:
        return carryOutModiSwitch(cmd);
    default:
        return 0;
    }
}

int rsDroMainWindow::modiChosen(ulong cmd, int startUp, int MandantenModus_)
{
    setKeinFallAngelegt(0);
    if (cmd == 901) {
        if (m_modiStartUp)
            QOR::global::SendQtWmCommand(3068, 0L, rs_getCommonMainWindow());
        else
            handelModiSelection(99, 0, -1, 0);
        return 0;
    }
    if (cmd == 1316) {
        openProjectFile(QString());
        setMainCaption();
        return 0;
    }
    m_modiSelected = cmd;
    rsUxbImport* link = rsUxbImport::instance();
    if (link->isConnected() && cmd != 0x80000000ul) {
        try {
            rsUxbImport::UpdatePersData(0, 1);
            emit signal_setMandantText(link->getMandantInfo(0));
            switch (link->getAction(cmd)) {
            case 1: return handelModiSelection(2, 3060, startUp, 0);
            case 2: return handelModiSelection(2, 3061, -1, 0);
            case 3: return handelModiSelection(2, 1311, -1, 0);
            default: break;
            }
        } catch (const rsErrorException& e) {
            reportUxbError(e);
            return 0;
        }
    }
    Q_UNUSED(MandantenModus_);
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier)
        return handelModiSelection(99, 1, -1, 0);
    return 0;
}

int rsDroMainWindow::modiCommand(ulong cmd, int startUp, int MandantenModus_)
{
    setKeinFallAngelegt(0);
    // 1311 and 3061 become the takeover and open ids when the choice came from the start or the backstage.
    const bool fromStart = m_modiStartUp || QOR::Project::isModiActive(0x80000000ul) || rs_isBackStageActive();
    switch (cmd) {
    case 901:
        handelModiSelection(1, 901, startUp, MandantenModus_);
        return 0;
    case 933:
        return handelModiSelection(99, 1, -1, 0);
    case 955:
        if (Vezave* v = activeCase()) {
            v->clearMainFilter();
            v->clearSubFilter();
        }
        QOR::global::GetGlobal()->SetWelcherFreibetrag(-1);
        return 0;
    case 1214:
    case 1304:
    case 1315:
    case 1338:
    case 1339:
        postToMain(int(cmd));
        return handelModiSelection(99, 1, -1, 0);
    case 1311:
        postToMain(fromStart ? 1338 : 1311);
        return handelModiSelection(99, 1, -1, 0);
    case 3061:
        postToMain(fromStart ? 1315 : 3061);
        return handelModiSelection(99, 1, -1, 0);
    case 1316:
        handelModiSelection(99, 1, -1, 0);
        openProjectFile();
        opt()->updateOptionData(QStringLiteral("DatenuebernahmeDateiAusProgrammAuswahl"), Private, QString());
        if (ribbonOrBackstage())
            updateGui(0x6E);
        return 1;
    case 1334:
    case 1335:
    case 3060:
        return modiNewCase(int(cmd));
    default:
        return 0;
    }
}

int rsDroMainWindow::modiNewCase(int cmd)
{
    const bool naviEight = (m_modiSelected & 0x10035ul) && isNaviModeEight();
    if (!naviEight && (m_modiSelected & 0x10037ul)) {
        if (Vezave* v = activeCase()) {
            v->clearMainFilter();
            v->clearSubFilter();
        }
        GlobalInst* g = QOR::global::GetGlobal();
        g->SetWelcherFreibetrag((m_modiSelected & 0x2ul) ? 0 : -1);
        if (Vezave* v = activeCase()) {
            m_savedMainFilter = v->getMainFilter();
            m_savedSubFilter = v->getSubFilter();
        }
        m_savedFreibetrag = g->getWelcherFreibetrag();
        const QVariant newvast = property("newvast");
        if (newvast.isValid() && newvast.toBool()) {
            setProperty("newvast", false);
            QOR::global::PostQtWmCommand(1430, 0L, this);
        } else if (cmd != 3060) {
            QOR::global::PostQtWmCommand(cmd, 0L, this);
        }
    }
    FallInfo::StoreIntoDict(QString(), 5, nullptr, ProjektIndex::activeIndex());
    const int result = handelModiSelection(99, 1, -1, 0);
    if (cmd == 3060) {
        FallInfo::StoreIntoDict(QString(), 5, nullptr, ProjektIndex::activeIndex());
        setupVezaveAutomatic(QOR::BoxItem::Type(0), true);
    }
    return result;
}

int rsDroMainWindow::carryOutModiSwitch(ulong cmd)
{
    const PROGRAM_MODE target = cmd != 0 ? m_modiSelected : m_lastModi;
    QOR::global::GetGlobal()->SetRebuildGUI();
    QOR::Project::setCurrentModi(0);
    switchModeTo(target, 0);
    restoreCaseFilters();
    refreshUxbStatus();
    updateGui(0x6E);
    setMainCaption();
    freshProtocol(true);
    emit signal_rebuildNaviView();
    return 0;
}

int rsDroMainWindow::switchModi(ulong level, ulong cmd, int startUp, int MandantenModus_)
{
    Q_UNUSED(level);
    Q_UNUSED(MandantenModus_);
    auto noCaseYet = [this] {
        if (opt()->getOptionInt(QStringLiteral("UseStartcenter"), Private) == 0 && !isUxbImportConnected())
            setKeinFallAngelegt(1);
    };
    if (startUp != -1) {
        beginModiSelection(cmd, startUp, ProjektIndex::defaultIndex(), startUp == 0);
        m_savedFreibetrag = 0;
        noCaseYet();
    }
    bool startModeApplied = false;
    const QString startCode = rs_getConstTellumarParameterPtr()->getStartModus();
    if (!startCode.isEmpty() && !isUxbImportConnected()) {
        PROGRAM_MODE mode = rs_getProgrammmodeForStartcode(startCode);
        if (mode != 0) {
            if (mode == 1 && rsOptionsGlobal::isProg(sisterEditionPattern()))
                mode = 4;
            m_lastModi = mode;
        }
        startModeApplied = true;
    }
    QOR::global::GetGlobal()->SetRebuildGUI();
    QOR::Project::setCurrentModi(0);
    switchModeTo(m_lastModi, startUp);
    if (startUp != -1)
        noCaseYet();
    restoreCaseFilters();
    const bool uxbDone = refreshUxbStatus();
    updateGui(0x6E);
    freshProtocol(true);
    emit signal_rebuildNaviView();
    if (startModeApplied) {
        FallInfo::StoreIntoDict(QString(), 5, nullptr, ProjektIndex::activeIndex());
        QOR::global::PostQtWmCommand(3060, 0L, this);
    }
    if (!(ribbonOrBackstage() && startUp == 1))
        return 0;

    auto showStartArea = [this] {
        if (component("COMPONENTSDB_OPTION_FEAT_TOOLBAR")) {
            if (rsOptionsGlobal::isProg(QStringLiteral("VQ*")))
                QMetaObject::invokeMethod(qApp, [] { rsMainWidgetFactory::showBackStage(); }, Qt::QueuedConnection);
        } else if (ribbonOrBackstage()) {
            QMetaObject::invokeMethod(this, "closeBackStage", Qt::DirectConnection, Q_ARG(QString, QString()));
            if (rsRibbonWidget* ribbon = getRibbon())
                QMetaObject::invokeMethod(ribbon, "showTab", Qt::QueuedConnection, Q_ARG(int, 1));
        }
    };
    if (uxbDone) {
        const PROGRAM_MODE mode = m_lastModi != 0 ? m_lastModi : ribbonStartMode();
        if (property("UXB_CREATE_NEU_AFTER_DUE").toBool()) {
            setProperty("UXB_CREATE_NEU_AFTER_DUE", false);
        } else {
            int choice = 0;
            try {
                choice = rsUxbImport::instance()->getActionChoose(mode);
            } catch (const rsErrorException& e) {
                reportUxbError(e);
            }
            if (choice == 2 || choice == 3 || choice == 4) {
                m_modiSelected = mode;
                return handelModiSelection(2, choice == 2 ? 3061 : 1311, -1, 0);
            }
        }
        setKeinFallAngelegt(0);
        updateGui(0x16);
        updateGui(0x96);
        QMetaObject::invokeMethod(this, "updateToolbar", Qt::QueuedConnection);
        showStartArea();
        if (!component("COMPONENTSDB_OPTION_FEAT_TOOLBAR") && !ribbonOrBackstage())
            qor_logAssert("venomodi", 775, QStringLiteral("Keine Option Toolbar/Ribbon/Backstage"));
        resetDefaultViewer(false);
        rebuildNaviView();
        return 0;
    }
    if (opt()->hasOption(QStringLiteral("KeinFallAngelegt"), Private) && opt()->getOptionInt(QStringLiteral("KeinFallAngelegt"), Private) != 0)
        return 0;
    showStartArea();
    return 0;
}

QString rsDroMainWindow::sisterEditionPattern()
{
    return opt()->getOptionString(QStringLiteral("SisterEditionPattern"), Private, QStringLiteral("VQ_LOS*"));
}
