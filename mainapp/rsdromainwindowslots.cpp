// Slots whose features are not part of this build: each is reachable by name and says so in
// the log, with its arguments. The Parts that bring a feature replace its entry here.
#include "mainapp/rsdromainwindow.h"
#include "qorservices512/message.h"
#include "services/finance/overview/bankingoverview.h"
#include "kgui20/bookingstarter.h"
#include "kgui20/identifikator.h"
#include "kcore20/projektindex.h"
#include "kreli20/zeigevezave.h"
#include <QRect>

namespace {
QString b(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString n(qlonglong v) { return QString::number(v); }
} // namespace

void rsDroMainWindow::showHelp(QString a0)
{
    notHandled("showHelp", a0);
}

void rsDroMainWindow::showHelp(int a0)
{
    notHandled("showHelp", n(a0));
}

void rsDroMainWindow::exportMBVD()
{
    notHandled("exportMBVD");
}

void rsDroMainWindow::showBankingOverview()
{
    auto* starter = findChild<QOR::BookingStarter*>();
    if (starter && !starter->closeEditMode())
        return;
    QOR::BankingOverview* dialog = ::showBankingOverview(this, this);
    if (dialog && starter)
        connect(dialog, &QOR::BankingOverview::closeFromBooking, starter, &QOR::BookingStarter::slotSelectBooking,
                Qt::QueuedConnection);
}

void rsDroMainWindow::showPflichtveranlagungGruende()
{
    notHandled("showPflichtveranlagungGruende");
}

void rsDroMainWindow::showRechnungDetails(int a0)
{
    notHandled("showRechnungDetails", n(a0));
}

void rsDroMainWindow::showPrintDialog(QString p_owner)
{
    notHandled("showPrintDialog", p_owner);
}

void rsDroMainWindow::printVarlistComplete()
{
    notHandled("printVarlistComplete");
}

void rsDroMainWindow::showLesezeichenFlyout()
{
    notHandled("showLesezeichenFlyout");
}

void rsDroMainWindow::showPruefen()
{
    notHandled("showPruefen");
}

void rsDroMainWindow::showTaschenrechner()
{
    notHandled("showTaschenrechner");
}

void rsDroMainWindow::slotInitInfocenter(QWidget*)
{
    notHandled("slotInitInfocenter", QStringLiteral("QWidget*"));
}

void rsDroMainWindow::setEditingStatusForAllChildsToFilled(QString p_dlgpath)
{
    notHandled("setEditingStatusForAllChildsToFilled", p_dlgpath);
}

void rsDroMainWindow::setEditingStatusForAllChildsToGeneratedOrVast(QString p_dlgpath)
{
    notHandled("setEditingStatusForAllChildsToGeneratedOrVast", p_dlgpath);
}

void rsDroMainWindow::showFontSizeMenu()
{
    notHandled("showFontSizeMenu");
}

void rsDroMainWindow::incCurrentFont()
{
    notHandled("incCurrentFont");
}

void rsDroMainWindow::decCurrentFont()
{
    notHandled("decCurrentFont");
}

void rsDroMainWindow::resetCurrentFont()
{
    notHandled("resetCurrentFont");
}

void rsDroMainWindow::setCurrentFont(int delta)
{
    notHandled("setCurrentFont", n(delta));
}

void rsDroMainWindow::updateAfterFontChanged()
{
    notHandled("updateAfterFontChanged");
}

void rsDroMainWindow::startKXAEinrichtung()
{
    notHandled("startKXAEinrichtung");
}

void rsDroMainWindow::startAbrufEinrichtung()
{
    notHandled("startAbrufEinrichtung");
}

void rsDroMainWindow::startQorRestoreBackupAssistent(QString& fallpfad)
{
    notHandled("startQorRestoreBackupAssistent", fallpfad);
}

void rsDroMainWindow::showKXANichtMoeglich(QString p_person)
{
    notHandled("showKXANichtMoeglich", p_person);
}

void rsDroMainWindow::showKXAWerbung()
{
    notHandled("showKXAWerbung");
}

void rsDroMainWindow::startKXA(QString p_person)
{
    notHandled("startKXA", p_person);
}

void rsDroMainWindow::checkKXAPending(QString p_person)
{
    notHandled("checkKXAPending", p_person);
}

void rsDroMainWindow::checkKXABelegnachreichungPending(QString p_person)
{
    notHandled("checkKXABelegnachreichungPending", p_person);
}

void rsDroMainWindow::checkKXAEinspruchPending(QString p_person)
{
    notHandled("checkKXAEinspruchPending", p_person);
}

void rsDroMainWindow::switchToOrvikVersand(QString a0)
{
    notHandled("switchToOrvikVersand", a0);
}

void rsDroMainWindow::showAbgabeChoiceDialog(QString a0)
{
    notHandled("showAbgabeChoiceDialog", a0);
}

void rsDroMainWindow::showElsterNichtMoeglich()
{
    notHandled("showElsterNichtMoeglich");
}

void rsDroMainWindow::showElsterInfo()
{
    notHandled("showElsterInfo");
}

void rsDroMainWindow::showElsterInfoGatte()
{
    notHandled("showElsterInfoGatte");
}

void rsDroMainWindow::showElsterSendeberichtVorjahr(int i)
{
    notHandled("showElsterSendeberichtVorjahr", n(i));
}

int rsDroMainWindow::initManualBescheidDialogData(rsOptionsDict*)
{
    notHandled("initManualBescheidDialogData", QStringLiteral("rsOptionsDict*"));
    return 0;
}








void rsDroMainWindow::showAnlage(int anlId)
{
    notHandled("showAnlage", n(anlId));
}

void rsDroMainWindow::showViewerSeiten(declSlist<Identifikator>&, int viewertype, int p_cmdId)
{
    notHandled("showViewerSeiten", QStringLiteral("declSlist<Identifikator>&") + QStringLiteral(", ") + n(viewertype) + QStringLiteral(", ") + n(p_cmdId));
}

void rsDroMainWindow::showViewerSeite(Identifikator*, int viewertype, int p_cmdId)
{
    notHandled("showViewerSeite", QStringLiteral("Identifikator*") + QStringLiteral(", ") + n(viewertype) + QStringLiteral(", ") + n(p_cmdId));
}

void rsDroMainWindow::showViewerSeite(Identifikator, int viewertype, int p_cmdId)
{
    notHandled("showViewerSeite", QStringLiteral("Identifikator") + QStringLiteral(", ") + n(viewertype) + QStringLiteral(", ") + n(p_cmdId));
}

void rsDroMainWindow::showViewerSeite(QString a0, int viewertype, int p_cmdId)
{
    notHandled("showViewerSeite", a0 + QStringLiteral(", ") + n(viewertype) + QStringLiteral(", ") + n(p_cmdId));
}

void rsDroMainWindow::openDialogNachPlanspiel(QString a0)
{
    notHandled("openDialogNachPlanspiel", a0);
}


void rsDroMainWindow::addVisitedNode(QString dataPath)
{
    notHandled("addVisitedNode", dataPath);
}

void rsDroMainWindow::removeVisitedNode(QString dataPath)
{
    notHandled("removeVisitedNode", dataPath);
}







void rsDroMainWindow::nextDlg(NVOpenTyp a0)
{
    notHandled("nextDlg", n(int(a0)));
}


void rsDroMainWindow::showWorkshopDialog()
{
    notHandled("showWorkshopDialog");
}

void rsDroMainWindow::showAntragDialog()
{
    notHandled("showAntragDialog");
}

void rsDroMainWindow::showElstamAntragDialog()
{
    notHandled("showElstamAntragDialog");
}

void rsDroMainWindow::showKapitalAntragDialog()
{
    notHandled("showKapitalAntragDialog");
}

void rsDroMainWindow::showImportDialog()
{
    notHandled("showImportDialog");
}

void rsDroMainWindow::showBuchungshilfenDialog()
{
    notHandled("showBuchungshilfenDialog");
}

void rsDroMainWindow::showUebernahmeInDialog()
{
    notHandled("showUebernahmeInDialog");
}

void rsDroMainWindow::showZuzudiDozarDialog()
{
    notHandled("showZuzudiDozarDialog");
}

void rsDroMainWindow::showVezaveAutomatikDialog()
{
    notHandled("showVezaveAutomatikDialog");
}

void rsDroMainWindow::showVorschauFlyout()
{
    notHandled("showVorschauFlyout");
}

void rsDroMainWindow::showEURAbschlussFlyout()
{
    notHandled("showEURAbschlussFlyout");
}

void rsDroMainWindow::showWerkzeugeFlyout()
{
    notHandled("showWerkzeugeFlyout");
}

void rsDroMainWindow::showFontsChecker()
{
    notHandled("showFontsChecker");
}

void rsDroMainWindow::exportVaStReferenzData()
{
    notHandled("exportVaStReferenzData");
}

void rsDroMainWindow::exportElsterDataToJSON() {}


void rsDroMainWindow::importOVLWebPortal()
{
    notHandled("importOVLWebPortal");
}

void rsDroMainWindow::exportOVLWebPortal()
{
    notHandled("exportOVLWebPortal");
}

void rsDroMainWindow::bmgOVLWebPortal()
{
    notHandled("bmgOVLWebPortal");
}

void rsDroMainWindow::exportElsterPDFStpfl()
{
    notHandled("exportElsterPDFStpfl");
}

void rsDroMainWindow::exportElsterPDFGatte()
{
    notHandled("exportElsterPDFGatte");
}

void rsDroMainWindow::exportElsterPDF(QorServices::BesitzerType p_besitzer)
{
    notHandled("exportElsterPDF", n(int(p_besitzer)));
}

void rsDroMainWindow::exportReferenzSearchResult()
{
    notHandled("exportReferenzSearchResult");
}

bool rsDroMainWindow::existImportBuchungen() { return false; }

void rsDroMainWindow::exportBuchungenToCSV(int a0)
{
    notHandled("exportBuchungenToCSV", n(a0));
}

void rsDroMainWindow::setFarbschema(int schema)
{
    notHandled("setFarbschema", n(schema));
}

void rsDroMainWindow::checkResourcen()
{
    notHandled("checkResourcen");
}

void rsDroMainWindow::debugHistory(int cmd)
{
    notHandled("debugHistory", n(cmd));
}

void rsDroMainWindow::debugAbgabeFristen()
{
    notHandled("debugAbgabeFristen");
}

void rsDroMainWindow::verifyBuchungen()
{
    notHandled("verifyBuchungen");
}

void rsDroMainWindow::checkELSTERBescheid()
{
    notHandled("checkELSTERBescheid");
}

void rsDroMainWindow::showVarListDlg(int art)
{
    notHandled("showVarListDlg", n(art));
}

void rsDroMainWindow::openDialogFromClipboardByPath()
{
    notHandled("openDialogFromClipboardByPath");
}

void rsDroMainWindow::openDialogFromClipboardByResourceId()
{
    notHandled("openDialogFromClipboardByResourceId");
}

void rsDroMainWindow::printVezavePtrListe()
{
    notHandled("printVezavePtrListe");
}

void rsDroMainWindow::writeModuleInfo()
{
    notHandled("writeModuleInfo");
}

void rsDroMainWindow::testSomething()
{
    notHandled("testSomething");
}

void rsDroMainWindow::printBaseNaviTree()
{
    notHandled("printBaseNaviTree");
}

void rsDroMainWindow::printBaseModusNaviTree()
{
    notHandled("printBaseModusNaviTree");
}

void rsDroMainWindow::printToolsBaseNaviTree()
{
    notHandled("printToolsBaseNaviTree");
}

void rsDroMainWindow::printToolsTree()
{
    notHandled("printToolsTree");
}

void rsDroMainWindow::printNaviTree()
{
    notHandled("printNaviTree");
}

void rsDroMainWindow::printRibbonIndexkeys()
{
    notHandled("printRibbonIndexkeys");
}

void rsDroMainWindow::testRenewSearchIndex()
{
    notHandled("testRenewSearchIndex");
}

void rsDroMainWindow::formularTestPrepare()
{
    notHandled("formularTestPrepare");
}

void rsDroMainWindow::runPaluVergleich()
{
    notHandled("runPaluVergleich");
}

void rsDroMainWindow::CalcCompareGef()
{
    notHandled("CalcCompareGef");
}

void rsDroMainWindow::CalcCompareCsv()
{
    notHandled("CalcCompareCsv");
}

void rsDroMainWindow::CalcCompareEUR_MOSS()
{
    notHandled("CalcCompareEUR_MOSS");
}

void rsDroMainWindow::CalcCompareEUR_ZM()
{
    notHandled("CalcCompareEUR_ZM");
}

void rsDroMainWindow::CalcCompareEUR_USTVA()
{
    notHandled("CalcCompareEUR_USTVA");
}

void rsDroMainWindow::CalcCompareEUR_EUR()
{
    notHandled("CalcCompareEUR_EUR");
}

void rsDroMainWindow::CalcCompareEUR_UST()
{
    notHandled("CalcCompareEUR_UST");
}

void rsDroMainWindow::CalcCompareEUR_GST()
{
    notHandled("CalcCompareEUR_GST");
}

void rsDroMainWindow::exportGefReferenzData()
{
    notHandled("exportGefReferenzData");
}

void rsDroMainWindow::createJsonFileOfControlsFromDialogs()
{
    notHandled("createJsonFileOfControlsFromDialogs");
}

void rsDroMainWindow::importCoinTracking()
{
    notHandled("importCoinTracking");
}





void rsDroMainWindow::showVastBelege(QStringList p_belegeList)
{
    notHandled("showVastBelege", p_belegeList.join(QLatin1Char(';')));
}

void rsDroMainWindow::showElsterStapelSuccessMessage()
{
    notHandled("showElsterStapelSuccessMessage");
}

