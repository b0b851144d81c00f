// Small functions of the main window the ribbon, the toolbar and links reach: the command-link
// flyouts, the font check, help videos, viewer pages, navigation steps, visited marks, leaving a
// special viewer and the regular bookings after a load.
#include "mainapp/rsdromainwindow.h"
#include "mainapp/window/viewcontroller.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kcore20/parser/replacedefbase.h"
#include "kgui20/dataview/formularapp.h"
#include "kgui20/mainwindow/qorcommandlinkflyout.h"
#include "kgui20/backstage/backstagedialogs.h"
#include "kgui20/dialogs/qorfontcheckerdlg.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "kgui20/navigation/rsnaviview.h"
#include "kgui20/mainwindow/rstoolbar.h"
#include "kgui20/help/rsvideobrowser.h"
#include "kgui20/dataview/verwaltung.h"
#include "kgui20/dataview/zwindialog.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/dialoghelper.h"
#include <QApplication>

namespace {
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }

void showLinkFlyout(const QString& anchorKey, const QString& contentKey, const QString& caption)
{
    const QString title = rs_replaceMacroText(caption);
    auto* flyout = new qorCommandLinkFlyout(rsDroMainWindow::flyoutAnchor(anchorKey), Qt::WindowFlags(), contentKey, title);
    flyout->setWindowTitle(title);
    flyout->setAttribute(Qt::WA_DeleteOnClose);
    flyout->show();
}
} // namespace

QWidget* rsDroMainWindow::flyoutAnchor(const QString& key)
{
    rsCommonMainWindow* main = rs_getCommonMainWindow();
    QWidget* anchor = nullptr;
    if (!QOR::global::GetGlobal()->isVELMOVersion()) {
        anchor = main ? main->getRibbonControl(key) : nullptr;
    } else if (main) {
        if (rsToolBar* bar = main->getToolbar(1, 0))
            anchor = bar->findChild<QWidget*>(key);
    }
    return anchor ? anchor : main;
}

void rsDroMainWindow::showAntragDialog() { showLinkFlyout(QStringLiteral("FORMULAREDIT"), QStringLiteral("ANTRAEGE"), QStringLiteral("Anträge")); }
void rsDroMainWindow::showBuchungshilfenDialog()
{
    showLinkFlyout(QStringLiteral("buchungshilfen_sec"), QStringLiteral("BUCHUNGSHILFEN"), QStringLiteral("Buchungshilfen"));
}
void rsDroMainWindow::showEURAbschlussFlyout()
{
    showLinkFlyout(QStringLiteral("eurAbschluss"), QStringLiteral("EURABSCHLUSS"), QStringLiteral("Abschluss"));
}
void rsDroMainWindow::showElstamAntragDialog()
{
    showLinkFlyout(QStringLiteral("ElstamAntraege"), QStringLiteral("ELSTAMANTRAEGE"),
                   QStringLiteral("Elektronische Lohnsteuerabzugsmerkmale (ELStAM)"));
}
void rsDroMainWindow::showKapitalAntragDialog()
{
    showLinkFlyout(QStringLiteral("KapitalAntraege"), QStringLiteral("KAPITALANTRAEGE"), QStringLiteral("Anträge zu Kapitalerträgen"));
}
void rsDroMainWindow::showVezaveAutomatikDialog()
{
    showLinkFlyout(QStringLiteral("vezaveautomatik_sec"), QStringLiteral("VEZAVEAUTOMATIK"), QStringLiteral("$TR(VEZAVEAUTOMATIK)"));
}
void rsDroMainWindow::showZuzudiDozarDialog()
{
    QOR::registerCloudMenu();
    showLinkFlyout(QStringLiteral("ORVIKWEBANMELDEN"), QStringLiteral("ZUZUDIDOZAR"), QStringLiteral("An $TR(ORVIK_WEB) anmelden"));
}
void rsDroMainWindow::showUebernahmeInDialog()
{
    showLinkFlyout(QStringLiteral("uebernahmein_velmo"), QStringLiteral("UEBERNAHMEIN"), QStringLiteral("Übernahme in"));
}
void rsDroMainWindow::showVorschauFlyout() { showLinkFlyout(QStringLiteral("vorschau_tb_mac"), QStringLiteral("VORSCHAU"), QStringLiteral("Vorschau")); }
void rsDroMainWindow::showWerkzeugeFlyout() { showLinkFlyout(QStringLiteral("extras_tb_mac"), QStringLiteral("WERKZEUGE"), QStringLiteral("Extras")); }

QPair<QString, QString> rsDroMainWindow::importFlyoutContent()
{
    auto active = [](std::initializer_list<unsigned long> modes) {
        for (unsigned long m : modes)
            if (QOR::Project::isModiActive(m))
                return true;
        return false;
    };
    QString key;
    QString title = QStringLiteral("Importe");
    if (active({0x8, 0x2, 0x100000, 0x80, 0x10000, 0x4000000, 0x80000}))
        key = QStringLiteral("Importe_Andere");
    if (active({0x100, 0x20000, 0x80}))
        key = QStringLiteral("Importe_Andere_ohne_EUR");
    if (active({0x200})) {
        key = QStringLiteral("Importe_EUE");
        title = QStringLiteral("Im-/Exporte");
    }
    if (active({0x1}))
        key = QStringLiteral("Importe_ESTK");
    if (active({0x4000000})) {
        key = QStringLiteral("Importe_Fabu");
        title = QStringLiteral("Im-/Exporte");
    }
    return {key, title};
}

void rsDroMainWindow::showImportDialog()
{
    const QPair<QString, QString> content = importFlyoutContent();
    showLinkFlyout(QStringLiteral("import_all"), content.first, content.second);
}

void rsDroMainWindow::showWorkshopDialog()
{
    rsCommonMainWindow* main = rs_getCommonMainWindow();
    QWidget* anchor = main ? main->findChild<QWidget*>(QStringLiteral("Workshops")) : nullptr;
    auto* flyout = new qorWorkshopLinkFlyout(anchor ? anchor : main, Qt::WindowFlags(), QString(), QStringLiteral("Workshops"));
    flyout->setWindowTitle(QStringLiteral("Workshops"));
    flyout->setAttribute(Qt::WA_DeleteOnClose);
    flyout->show();
}

void rsDroMainWindow::showFontsChecker()
{
    auto* dlg = new QOR_FontCheckerDlg(QorServices::DialogHelper::getDialogParent());
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
}

void rsDroMainWindow::showVideo(int id, int needCD)
{
    if (id == 0) {
        zWinDialog* top = GetFensterStack(1)->GetEditTop();
        if (!top)
            return;
        rsNaviNode* node = rsNaviTree_::getTree()->getNode(top->getDlgPath());
        if (rsNaviTreeBase_* tree = rs_getNaviTree())
            if (rsNaviNode* n = tree->getNode(top->getDlgPath()))
                node = n;
        if (node && node->getVideoId() != 0)
            id = node->getVideoId();
    }
    if (id <= 0)
        return;
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    if (parent && parent->inherits("VideoDialog"))
        parent = parent->parentWidget();
    rs_buildVideoPopupWidget(parent, id, needCD);
}

void rsDroMainWindow::showVideo(int id) { showVideo(id, -1); }

void rsDroMainWindow::showViewerSeiten(declSlist<Identifikator>& idList, int viewertype, int p_cmdId)
{
    ViewControllerBase* control = getViewController();
    if (!control) {
        qor_logAssert(__FILE__, __LINE__,
                      QStringLiteral("control && \"rsDroMainWindow::showViewerSeiten : ViewController existiert nicht.\""));
        return;
    }
    if (p_cmdId != 0 && viewertype == 1)
        control->openingCommand = p_cmdId;
    control->selectViewer(viewertype, &idList, nullptr, false, true);
    // The form viewer shows the pages asked for (the computation, an attachment).
    if (viewertype == 1 && !idList.isEmpty())
        if (auto* vc = dynamic_cast<ViewController*>(control))
            vc->showFormPreview(idList);
}

void rsDroMainWindow::showViewerSeite(Identifikator* id, int viewertype, int p_cmdId)
{
    declSlist<Identifikator> list;
    if (id)
        list.append(*id);
    showViewerSeiten(list, viewertype, p_cmdId);
}

void rsDroMainWindow::showViewerSeite(Identifikator id, int viewertype, int p_cmdId) { showViewerSeite(&id, viewertype, p_cmdId); }

void rsDroMainWindow::showViewerSeite(QString page, int viewertype, int p_cmdId)
{
    Identifikator id;
    id.formular = page;
    showViewerSeite(&id, viewertype, p_cmdId);
}

void rsDroMainWindow::showAnlage(int anlId)
{
    if (opt()->getBoolOption(QStringLiteral("UseNewPrintViewer"), QString()))
        if (ViewControllerBase* control = getViewController())
            control->openingCommand = 3015;
    showViewerSeite(Identifikator(anlId, 0, 3, 1, 0), 1, 0);
}

void rsDroMainWindow::nextDlg(NVOpenTyp step)
{
    auto* view = qobject_cast<rsNaviView*>(getMainNaviView());
    if (!view)
        return;
    switch (int(step)) {
    case 0: view->openNext(); break;
    case 1: view->openPrev(); break;
    case 2: view->openNextIssue(); break;
    case 3:
    case 7: view->openPrevIssue(); break;
    case 4: view->openNextTheme(); break;
    case 5: view->openPrevTheme(); break;
    case 6: openDialog(QStringLiteral("LASTDLG")); break;
    default: break;
    }
}

void rsDroMainWindow::addVisitedNode(QString dataPath)
{
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    if (!v)
        return;
    if (dataPath.startsWith(QLatin1Char('-')))
        v->addVisitedNode(QorServices::NaviPath(dataPath.mid(1)), true);
    else
        v->addVisitedNode(QorServices::NaviPath(dataPath), false);
}

void rsDroMainWindow::removeVisitedNode(QString dataPath)
{
    if (Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex()))
        v->removeVisitedNode(QorServices::NaviPath(dataPath));
}

bool rsDroMainWindow::leaveSpecialViewer()
{
    if (confirmLeavePlanspielModus(false))
        return true;
    ViewControllerBase* vc = getViewController();
    if (vc && vc->existViewer(15))
        vc->deleteViewer(15);
    else if (QOR::global::rs_isFormularerfassung())
        toggleFormularDirekt(false);
    else if (vc && vc->existViewer(14))
        vc->selectDefaultViewer(false, false);
    return false;
}

void rsDroMainWindow::scheduleRegularBookingsAfterLoad()
{
    if (opt()->getBoolOption(QStringLiteral("doEueDueNotCallRegelmaessigBuchen"), QStringLiteral("Private")))
        return;
    QMetaObject::invokeMethod(this, "doRegelmaessigBuchenAfterLoad", Qt::QueuedConnection);
}
