// The view controller's print commands: page lists, the print dialog and its variants, the
// special printouts of the books, the quick print of the complete return.
#include "mainapp/window/viewcontroller.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/program/rsinet.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kfabu20/fabuglobal.h"
#include "kgui20/dataview/formularapp.h"
#include "kgui20/casefile/getfabuglobalexternal.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/dataview/rsfviewtreenode.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/dataview/verwaltung.h"
#include "kgui20/dataview/zwindialog.h"
#include "kkont20/kontoglobal.h"
#include "kreli20/zeigevezave.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "qorservices512/message.h"
#include <QApplication>
#include <memory>

namespace {
// Second argument of the option calls on print keys, so that reading, changing and restoring
// address the same entry.
const QString Printer = QStringLiteral("Printer");
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }

// The printer options a print changes, read before it and put back after it.
const char* const printerKeys[] = {"AusdruckEigeneUnterlagen", "AusdruckFinanzamt", "AusdruckMandant",
                                   "Abgabeart", "AuswahlStpfl", "AuswahlGatte"};

// Records the first count entries of printerKeys when constructed, so it has to be created before
// the first change. Restoring is an explicit call, not part of destruction: every way out after a
// change must go through restore. The order of the table matters, since a count of 3 means its
// first three keys, and count must not exceed its length of 6.
class PrinterOptionsKeeper
{
public:
    explicit PrinterOptionsKeeper(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString key = QLatin1String(printerKeys[i]);
            // An option that does not exist is kept as an invalid QVariant, which restore reads as
            // "was not set".
            m_saved << qMakePair(key, opt()->hasOption(key, Printer) ? opt()->getOptionData(key, Printer) : QVariant());
        }
    }
    void restore() const
    {
        for (const auto& kv : m_saved) {
            // An option that was absent before the print is removed again instead of being left
            // behind with the value the print gave it.
            if (kv.second.isValid())
                opt()->updateOptionData(kv.first, Printer, kv.second);
            else
                opt()->removeOption(kv.first, Printer);
        }
    }

private:
    QList<QPair<QString, QVariant>> m_saved;
};

// False also when the window stack is empty. The path is compared without regard to case, and the
// text may stand anywhere in it.
bool isTopFilingDialog()
{
    zWinDialog* top = GetFensterStack(1)->GetTop();
    return top && top->getDlgPath().contains(QStringLiteral("Va0000"), Qt::CaseInsensitive);
}
} // namespace

// Updates only if the bit 0x10 is set in the mode: 0x12 & 0x10 is 0x10 and triggers the update,
// 0x0F & 0x10 is 0 and does not. Without a computation nothing happens.
void ViewController::updateIfComputationDue()
{
    const ZeigeVezave* computation = ProjektIndex::activeIndex().getVezaveberechnungPtr();
    if (computation && (computation->getModus(1) & 0x10))
        mainWin()->updateVezaveData();
}

void ViewController::backstageStep()
{
    // The step goes ahead only if the option exists and is 0; a missing option ends it just like
    // any other value.
    if (!opt()->hasOption(QStringLiteral("KeinFallAngelegt"), QStringLiteral("Private"))
        || opt()->getOptionInt(QStringLiteral("KeinFallAngelegt"), QStringLiteral("Private")) != 0)
        return;
    if (rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_TOOLBAR"))) {
        if (rsOptionsGlobal::isProg(QStringLiteral("VQ*")))
            if (rsMainWidgetFactory::getMainWidgetFactory())
                QMetaObject::invokeMethod(qApp, []() { rsMainWidgetFactory::showBackStage(); }, Qt::QueuedConnection);
    } else if (rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_RIBBON"))
               || rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_BACKSTAGE"))) {
        // The application's common main widget has priority and mainWin() is the fallback. If the
        // chosen one is not an rsDroMainWindow the cast gives null, which is logged.
        QWidget* main = rsCommonApplication::instance() ? rsCommonApplication::instance()->commonMainWidget() : nullptr;
        if (auto* window = qobject_cast<rsDroMainWindow*>(main ? main : mainWin()))
            window->closeBackStage();
        else
            qor_logAssert(__FILE__, __LINE__, QStringLiteral("rsDroMainWindow::closeBackStage sollte ausgefuehrt werden"));
    } else {
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("Keine Option Toolbar/Ribbon/Backstage"));
    }
}

// Entry point for the print commands. It serves the special ids itself and hands the rest to
// printDialogCommand. The result is 42 when the open dialog could not be saved, otherwise 1,
// except that quickPrint returns 0 when the user declines.
long ViewController::printCommand(rsCommandEvt* evt)
{
    int id = evt->getCommandId();
    // An event that carries a string counts as argument 0, so its lParam is not read as a number.
    const long argument = evt->hasStringValue() ? 0 : evt->getLParam();
    switch (id) {
    // Prints nothing, but sets the state that printPageList reads later. Argument 3066 switches
    // the mode on with 3066 as return command; argument 0 switches it off and falls back to 3065.
    case 3206:
        printDialogMode = argument != 0;
        printReturnCommand = argument != 0 ? int(argument) : 3065;
        return 1;
    case 3016:
        return printPageList(evt);
    case 3231:
    case 3232:
        return quickPrint(id);
    case 3066:
        if (!isElsterInstalled(true))
            return 1;
        if (!saveOpenDialog())
            return 42;
        updateIfComputationDue();
        // Has to be worked out before runPrintDialog, which can delete viewer 1 and so change the
        // answer. Viewer 13 comes first and needs an argument; viewer 1 needs one too, while
        // viewer 14 counts without.
        restoreViewerCommand = (existViewer(13) && argument) ? 1380
                               : ((existViewer(1) && argument) || existViewer(14)) ? 3012 : lastViewerCommand;
        runPrintDialog(3066);
        return 1;
    case 3069:
        if (opt()->getBoolOption(QStringLiteral("NeueAbgabe"), QStringLiteral("Private"))) {
            backstageStep();
            openDialog(QStringLiteral("VEZAVE[M]"));
            return 1;
        }
        // Without the new filing option the command becomes 3065, the one id that the Lotse check
        // in printDialogCommand lets through.
        id = 3065;
        break;
    default:
        break;
    }
    return printDialogCommand(evt, id);
}

long ViewController::printDialogCommand(rsCommandEvt* evt, int id)
{
    const long argument = evt->hasStringValue() ? 0 : evt->getLParam();
    // Refused before anything is saved, closed or recalculated, so the case stays as it was. Only
    // 3065 may run while this option is on.
    if (id != 3065 && opt()->getBoolOption(QStringLiteral("Lotse"), QString())) {
        qorMessageError(nullptr,
                        rs_replaceMacroText(QStringLiteral("$TR(Der velmo-Lotse) ist aktiviert. Zum Ausführen der gewählten Funktion"))
                            + rs_replaceMacroText(QStringLiteral(" müssen Sie $TR(den velmo-Lotsen) beenden.")),
                        false, rs_replaceMacroText(QStringLiteral("$TR(velmo-Lotse) aktiv")));
        return 1;
    }
    backstageStep();
    if (!saveOpenDialog())
        return 42;
    // Comes after the save, so that the update sees what was just entered in the open dialog.
    updateIfComputationDue();
    // Same choice as for command 3066, except that the middle case gives 0 here instead of 3012.
    restoreViewerCommand = (existViewer(13) && argument) ? 1380
                           : ((existViewer(1) && argument) || existViewer(14)) ? 0 : lastViewerCommand;
    runPrintDialog(id);
    return 1;
}

// Prepares the form contents for the active mode, shows the print dialog and acts on its answer.
// Returns 0 when the user is sent to data entry instead of the dialog, otherwise 1.
int ViewController::runPrintDialog(int id)
{
    printReturnCommand = id != 0 ? id : 3065;
    EPA_* info = getPrintInfo();
    if (QOR::Project::isModiActive(0x200)) {
        // The viewer goes before the form contents below are changed and fetched anew.
        deleteViewer(1);
        if (KontoGlobal* konto = KontoGlobal::forCase(ProjektIndex::activeIndex()))
            konto->SetFormular(-1, ProjektIndex::defaultIndex());
        if (FormularTypeBase* contents = info->getFInhalt(false)) {
            // 0x20000 (the bookings journal) goes too, else every later print would be the journal.
            contents->clearFlag(0x78000000 | 0x20000);
            // 0x78000000 is 0x40000000 + 0x20000000 + 0x10000000 + 0x8000000, the four high flags
            // set below. After the clearing at most one of the five selections is active; an id
            // not listed, such as 3065, leaves none. The flag must be set before getFInhalt(true)
            // is called.
            switch (id) {
            case 12416: contents->setFlag(0x8000000, 0); break;
            case 12480: contents->setFlag(0x20000, 0); break;
            case 12672: contents->setFlag(0x10000000, 0); break;
            case 16784:
                info->setPrintKind(11);
                contents->setFlag(0x20000000, 0);
                break;
            case 13648: contents->setFlag(0x40000000, 0); break;
            default: break;
            }
        }
        FormularTypeBase* rebuilt = info->getFInhalt(true);
        // For 13648 the form has to pass this check first. If it does not, the entry dialog opens
        // and the print dialog is not shown.
        if (id == 13648 && rebuilt && !rebuilt->checkFormular(2161, 9, true)) {
            QorServices::Message::message(mainWin(), QStringLiteral("Achtung"),
                                          QStringLiteral("Bitte erfassen Sie in dem nachfolgenden Dialog zuerst Ihre Daten der "
                                                         "Einnahmen-Überschuss-Rechnung entweder manuell oder übernehmen Sie die "
                                                         "Daten aus den Einnahmen/Ausgaben."));
            openDialog(QStringLiteral("KONT_EUER[M]\\EUR0001"));
            return 0;
        }
    }
    if (QOR::Project::isModiActive(0x4000000)) {
        deleteViewer(1);
        if (FabuGlobal* fabu = GetFabuGlobalExternal(0))
            fabu->SetFormular(-1);
        if (FormularTypeBase* rebuilt = info->getFInhalt(true))
            rebuilt->clearFlag(0x4000000);
    }
    if (QOR::Project::isModiActive(0x100000))
        info->setPrintKind(11);

    getFInhalt(false);
    const int answer = info->printDialog(getMainWin(), getFInhalt(false));
    // Reset ahead of the switch, so that an abort status left from before does not reach the print
    // or preview started there.
    rsPrintJob::SetPrintJobAbortStatus(false);
    if (getMainWin())
        getMainWin()->update();
    // The mode set by command 3206 lasts for one dialog; printPageList tests it.
    printDialogMode = false;
    switch (answer) {
    case -1:
        QorServices::Message::message(getMainWin(), QStringLiteral("Hinweis"),
                                      QStringLiteral("Sie haben noch nicht genügend Daten eingetragen."));
        break;
    case 1:
        doPrint(nullptr);
        break;
    case 2:
        doPreview();
        break;
    case 4:
        printerDialog();
        break;
    case 8:
        QOR::global::PostQtWmCommand(1586, 0L, getMainWin());
        break;
    default:
        break;
    }
    // The next print dialog, preview or quick print starts from the case as it is then.
    info->clearChosenPages();
    return 1;
}

// Collects the selected pages from the tree and prints them. The result is 1 after a print, 0 if
// printing fails or there is no tree, and -1 if getSelected returns false. A list passed in by the
// caller is filled here; with null a local one is used.
int ViewController::doPrint(declSlist<Identifikator>* pages)
{
    EPA_* info = getPrintInfo();
    std::unique_ptr<rsFviewTreeNode> temporary;
    rsFviewTreeNode* tree = info->getTvData();
    if (!tree) {
        // A tree built here belongs to the unique_ptr and is deleted on return, while a stored one
        // stays with the print information. quickPrint relies on this and takes the stored tree
        // out to get a new one.
        temporary.reset(rs_buildAndInitFviewTree(getFInhalt(false)));
        tree = temporary.get();
    }
    int result = 0;
    if (tree) {
        std::unique_ptr<declSlist<Identifikator>> own;
        if (!pages) {
            own.reset(new declSlist<Identifikator>);
            pages = own.get();
        }
        // Gives 0 for the text "ftv_Unbekannt" and 1 for everything else, a property that was not
        // set included.
        const int elstate = property("rsAbgabeAgent::doPrint:ftv_elstate").toString() == QLatin1String("ftv_Unbekannt") ? 0 : 1;
        // The selected pages are the printout's page list (the framework's DruckSeite list).
        if (tree->getSelected(pages, 0, 3, elstate, false, false, 0))
            result = print(1, nullptr, pages) ? 1 : 0;
        else
            result = -1;
    }
    if (result != 0)
        rsInet::callActionsAfterPrint();
    if (FormularType* form = info->getFormularType())
        if (form->isSet(0x80000000ul))
            form->set(0x40);
    return result;
}

// Prints the page list carried by the event, with some printer options changed for the length of
// the print. An event without a list counts as handled and returns 1.
long ViewController::printPageList(rsCommandEvt* evt)
{
    auto list = evt->payload<declSlist<Identifikator>>();
    if (!list)
        return 1;
    // A copy, so that clearing the list after the print leaves the event's payload as it was.
    declSlist<Identifikator> pages = *list;
    // Stands before the first option change, so this early return has nothing to put back.
    if (!saveOpenDialog())
        return 42;
    const bool oneCopy = rsOptionsGlobal::isProg(QStringLiteral("VQ*")) && !isTopFilingDialog();
    // Read before the 1 is written. An invalid value means the option was not set, and it is
    // removed again afterwards.
    const QVariant copies = opt()->getOptionData(QStringLiteral("AusdruckAnzahl"), Printer);
    if (oneCopy)
        opt()->updateOptionData(QStringLiteral("AusdruckAnzahl"), Printer, 1);
    // The user's own choices come back after the print, whatever the print information holds.
    const PrinterOptionsKeeper kept(3);
    // These are the first three entries of printerKeys, which is why the keeper above is created
    // with 3. A key added here needs a place in that table and a higher count.
    for (const char* key : {"AusdruckEigeneUnterlagen", "AusdruckFinanzamt", "AusdruckMandant"})
        opt()->updateOptionData(QLatin1String(key), Printer, 0);
    const bool printed = print(18, nullptr, &pages);
    pages.clear();
    if (oneCopy) {
        if (copies.isValid())
            opt()->updateOptionData(QStringLiteral("AusdruckAnzahl"), Printer, copies);
        else
            opt()->removeOption(QStringLiteral("AusdruckAnzahl"), Printer);
    }
    // Runs whether or not the print succeeded, and before handlePrintDialogMsg can start anything
    // that reads the options.
    kept.restore();
    if (printed) {
        bool isInt = false;
        // Only whether the property converts to a number counts, not which number: 0 qualifies, an
        // unset property does not.
        mainWin()->property("PRINT_DLG_ID").toInt(&isInt);
        if (isInt)
            rsInet::callActionsAfterPrint();
        // An invalid QVariant removes the dynamic property, so the id applies to one print.
        mainWin()->setProperty("PRINT_DLG_ID", QVariant());
        if (printReturnCommand != 0 && printDialogMode)
            handlePrintDialogMsg(true);
    }
    return 1;
}

// Prints the complete return without the print dialog, 3231 for the taxpayer and 3232 for the
// spouse. The options and the stored page tree are replaced for the print and put back after it.
// Returns 0 only if the user answers no.
long ViewController::quickPrint(int id)
{
    const ProjektIndex index = ProjektIndex::activeIndex();
    PersonenList* pn = PN(index);
    // Without a person list the case is handled like one with a single return.
    const bool both = pn && pn->getBeideErklaerungenAbgabe();
    QString question = QStringLiteral("<h4>Schnelldruck der Steuerformulare und Anlagen ");
    if (both)
        question += id == 3232 ? QStringLiteral("für den Ehepartner") : QStringLiteral("für den Steuerpflichtigen");
    question += QStringLiteral("</h4>Hiermit starten Sie den Ausdruck der kompletten Steuererklärung (Steuerformulare und "
                               "Aufstellungen) in zweifacher Ausfertigung, d. h. eine vollständige Steuerakte für das "
                               "Finanzamt und eine vollständige Steuerakte für Ihre Unterlagen.<br /><br />Soll der Ausdruck "
                               "auf den Drucker <i>$NAME_DRUCKER</i> jetzt gestartet werden?");
    // A test run skips the question, since nobody is there to answer it.
    if (!rs_isAnyTest()) {
        const qorMessageQuestion ask(getMainWin(), rs_replaceMacroText(question), true, QStringLiteral("Frage"), false);
        if (ask.isNo())
            return 0;
    }
    QCoreApplication::processEvents();
    // Checked before the options are touched, so that returning here needs no restore.
    if (!rsPrinterList::checkPrinter(rsPrinterList::getCurrentPrinter(), true))
        return 1;

    // All six keys of the table are changed below, hence the full count.
    const PrinterOptionsKeeper kept(6);
    opt()->updateOptionData(QStringLiteral("Abgabeart"), Printer, 1);
    // With two separate returns, 3231 gives 1 for AuswahlStpfl and 0 for AuswahlGatte, and 3232
    // gives 0 and 1. Otherwise both become 1, whichever id was sent.
    opt()->updateOptionData(QStringLiteral("AuswahlStpfl"), Printer, (id == 3232 && both) ? 0 : 1);
    opt()->updateOptionData(QStringLiteral("AuswahlGatte"), Printer, (id == 3231 && both) ? 0 : 1);
    // This and the next option produce the two sets the question announces, one for the user's own
    // records and one for the tax office; the third set is switched off.
    opt()->updateOptionData(QStringLiteral("AusdruckEigeneUnterlagen"), Printer, 1);
    opt()->updateOptionData(QStringLiteral("AusdruckFinanzamt"), Printer, 1);
    opt()->updateOptionData(QStringLiteral("AusdruckMandant"), Printer, 0);
    EPA_* info = getPrintInfo();
    rsFviewTreeNode* stored = info->getTvData();
    // With no stored tree doPrint builds a temporary one, so the pages chosen in an earlier dialog
    // do not limit this print. The pointer kept in stored is what brings that choice back
    // afterwards.
    info->setTvData(nullptr);
    doPrint(nullptr);
    if (stored)
        info->setTvData(stored);
    kept.restore();
    return 1;
}
