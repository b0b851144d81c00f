// Bringing the window up to date after a dialog saved or closed: tax recomputation, form view,
// navigation, elements a closed dialog left empty, viewer and toolbar, EÜR displays.
#include "mainapp/window/guirefreshrules.h"
#include "mainapp/opendialog/opendialog.h"
#include "mainapp/rsdromainwindow.h"
#include "mandverw/mvdlg.h"
#include "kcore20/program/mandantglobal.h"
#include "kcore20/database/rsdatasource.h"
#include "kcore20/data/personenlist.h"
#include "kgui20/dataview/viewcontrollerbase.h"
#include <QSqlDatabase>
#include "kcore20/data/datenbase.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kgui20/casefile/autosave.h"
#include "kgui20/dataview/rsdialogobserver.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/help/rshelppage.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/dataview/verwaltung.h"
#include "kgui20/dataview/zwindialog.h"
#include "kimp20/rsuxbimport.h"
#include "kreli20/zeigevezave.h"
#include "qorservices512/interaction.h"
#include "qorservices512/navipath.h"
#include "kcore20/program/rserrorexception.h"
#include "kgui20/mainwindow/rscentralwidget.h"
#include "kgui20/rscommonapplication.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/scopeperformancechecker.h"
#include "qorplatformapi512/testflags.h"
#include "qorservices512/message.h"
#include "qorservices512/scopedupdateblocker.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMetaObject>
#include <QTimer>

// Brings calculation and display back in step with the data after a save, a closed dialog or a
// change from outside. Saves pass the checkAfterDataSaved filters and end in updateVezaveData,
// which marks the computation and notifies the listeners. A closed dialog is only noted as a
// posted event; customEvent receives it, and checkGuiAfterCloseDeferred picks the refresh by child
// id. customEvent also takes the update events: low flags rebuild the interface if a rebuild is
// pending, higher ones go to specialGuiRequest.
void rsDroMainWindow::checkAfterDataSaved(QString p_dialogname, bool p_dialogChanged)
{
    if (GuiRefreshRules::nameSkipsRecalculation(p_dialogname))
        return;
    // An autosave with nothing changed needs no new calculation; an ordinary save goes on even
    // without a change.
    if (AutoSave::isInAutoSave() && !p_dialogChanged)
        return;
    updateVezaveData();
}

// The same decision for a caller that holds the dialog itself: the change state is asked of the
// dialog, and null is ignored.
void rsDroMainWindow::checkAfterDataSaved(zWinDialog* dialog)
{
    if (!dialog || GuiRefreshRules::idSkipsRecalculation(dialog->childId(), dialog->editParentType()))
        return;
    const bool doIt = !AutoSave::isInAutoSave() || dialog->controlHasChanged();
    if (!doIt)
        return;
    // A dialog can opt out of the calculation by this dynamic property. If it was never set the
    // QVariant is invalid, and the calculation runs as usual.
    const QVariant noRecalculation = dialog->property("VEZAVEBERECHNUNG_NICHTDURCHFUEHREN");
    if (noRecalculation.isValid() && noRecalculation.toBool()) {
        if (ViewControllerBase* vc = getViewController())
            vc->clearFInhalt();
        return;
    }
    updateVezaveData();
}

// Marks the computation of the active case, if there is one, and then notifies in any case. The
// view controller is cleared before the two notifications, so whoever reacts to them finds no old
// content there.
void rsDroMainWindow::updateVezaveData()
{
    const ProjektIndex active = ProjektIndex::activeIndex();
    if (ZeigeVezave* computation = active.getVezaveberechnungPtr())
        computation->setBerechnungNoetig(true);
    // The result is dropped; the call is made for its effect alone.
    QOR::global::getLohnvezaveberechnungPtr_global(true, active);
    if (ViewControllerBase* vc = getViewController())
        vc->clearFInhalt();
    vezaveData_has_changed();
    if (rsDialogObserver* observer = rsDialogObserver::getDialogObserver())
        observer->emit_recalculatedFinished();
}

// Takes what it needs from the dialog now and leaves the work to the event loop, when the dialog
// may no longer exist. Null is allowed and stands for child id 0 without a change of focus.
void rsDroMainWindow::checkGuiAfterClose(zWinDialog* dialog)
{
    int childId = 0;
    int word = 0;
    bool flag = true;
    if (dialog) {
        childId = dialog->childId();
        flag = dialog->isFlag(8);
        // Found by name at run time, so setFocusOnOverviewPage must remain a slot or invokable. It
        // is queued before the event below and with the same priority, so the focus is set before
        // the refresh.
        QMetaObject::invokeMethod(this, "setFocusOnOverviewPage", Qt::QueuedConnection,
                                  Q_ARG(QString, dialog->getDlgPath()));
    }
    QCoreApplication::postEvent(this, new rsCheckGuiAfterCloseEvent(childId, word, flag ? 1 : 0), 0);
}

void rsDroMainWindow::customEvent(QEvent* event)
{
    // The type number decides the static_casts below, so it must be compared first; unknown types
    // go to the base class.
    const quint16 type = quint16(event->type());
    if (type == quint16(rsCheckGuiAfterCloseEvent::EventType)) {
        auto* e = static_cast<rsCheckGuiAfterCloseEvent*>(event);
        checkGuiAfterCloseDeferred(int(e->word1()), int(e->word2()), e->flagByte() != 0);
        return;
    }
    if (type != quint16(rsUpdateGuiEvent::EventType)) {
        rsVezaveMainWindow::customEvent(event);
        return;
    }
    const unsigned long flags = static_cast<rsUpdateGuiEvent*>(event)->getFlags();
    if (flags >= 0x80) {
        specialGuiRequest(flags);
        return;
    }
    GlobalInst* global = QOR::global::GetGlobal();
    // Several requests waiting together cost one rebuild: the first clears the mark, the others
    // find it cleared and return.
    if (!global->isRebuildGUI())
        return;
    QorPlatformApi::ScopePerformanceChecker perf(QStringLiteral("RS_UPDATEGUIEVENT"), 2);
    QorServices::ScopedUpdateBlocker blocker(this);
    global->ClearRebuildGUI();
    perf.snapshot(QStringLiteral("ClearRebuildGUI"));
    buildMenu();
    perf.snapshot(QStringLiteral("buildMenu"));
    // Bit 0 asks for the full rebuild: 0x16 has it clear, 0x17 has it set.
    const bool full = (flags & 0x1) != 0;
    selectDefaultViewer(full);
    perf.snapshot(full ? QStringLiteral("rebuildDesktop(true)") : QStringLiteral("rebuildDesktop"));
    refreshNavigation();
    perf.snapshot(QStringLiteral("AllgemeineAngabensindvoll"));
    if (auto* central = qobject_cast<rsCentralWidget*>(rsMainWidgetFactory::getMainWidgetFactory()->getCentralWidget(false))) {
        central->updateCentralWidget();
        perf.snapshot(QStringLiteral("updateCentralWidget"));
    }
    setMainCaption();
    perf.snapshot(QStringLiteral("setMainCaption"));
    updateLastProject(QString());
    perf.snapshot(QStringLiteral("updateLastProject"));
    if (QOR::global::rs_getTestFlags() & 0x4)
        perf.snapshot(QStringLiteral("checkDelayLoadDlls"));
    // Cleared a second time, because a step above may have set the mark again, and the next event
    // would then repeat the whole rebuild.
    global->ClearRebuildGUI();
    perf.snapshot(QStringLiteral("ClearRebuildGUI2"));
}

// Serves one request per event, the first bit that matches in this order: 0x180 is handled as 0x80
// alone. A value with none of these bits, such as 0x200, does nothing.
void rsDroMainWindow::specialGuiRequest(unsigned long flags)
{
    if (flags & 0x80) {
        // Puts the request off until the modal dialog is destroyed; the slot then posts the same
        // flag again, and if another dialog is open by then it waits once more.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            connect(dialog, SIGNAL(destroyed()), this, SLOT(resendCallPersDatenUpdateGuiEvent()));
    } else if (flags & 0x100) {
        checkGuiAfterClose(nullptr);
    } else if (flags & 0x400) {
        openDefaultDialog();
    } else if (flags & 0x800) {
        if (!rsUxbImport::instance()->isConnected())
            return;
        try {
            rsUxbImport::UpdatePersData(0, 2);
        } catch (const rsErrorException& e) {
            QorServices::Message::message(
                nullptr, QStringLiteral("Fehler"),
                QStringLiteral("Der Datenaustausch mit UXB konnte nicht durchgeführt werden auf Grund folgenden Fehlers:\n")
                    + e.text());
            // As in uxbHandOver, 64 ends the program after the message; with other codes it stays
            // open.
            if (e.errorCode() == 64)
                rs_quitApplication();
        }
    } else if (flags & 0x1000) {
        refreshFromClientManagement();
    }
}

// Copies the client number from the client database into the case, then offers the import. A
// missing database or record skips only the copying; the dialog is shown all the same.
void rsDroMainWindow::refreshFromClientManagement()
{
    const int n = mvGetMandantNr();
    if (n == 0)
        return;
    QList<QPair<DatenBase*, QString>> targets;
    if (Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex())) {
        static const char* const places[][2] = {{"Aa_[M]\\Aa0001_", "aa1_Mandantennummer"},
                                                {"Kont_[M]\\Stamm001_", "st1_Mandantennummer"},
                                                {"Gef_[M]\\Gef0001_", "gef1_Mandantennummer"}};
        // Only elements that are found become targets, so a case with none of the three places
        // skips the database altogether.
        for (const auto& p : places)
            if (DatenBase* e = v->GetDB(QLatin1String(p[0]), true, false, true))
                targets.append({e, QLatin1String(p[1])});
    }
    if (!targets.isEmpty()) {
        GetMandantGlobal(-1);
        mvConnectMandantDatabase();
        if (QSqlDatabase* db = GetMandantGlobal(1)->GetDBConnectMandant_Ptr()) {
            rsDataSource source(db);
            if (source.exec(QStringLiteral("SELECT * FROM PersData WHERE MandantNr = ?"), {n}) && source.next()) {
                // The three target fields have different names but take the same value from this
                // one column.
                const QString number = source.fields().value(QStringLiteral("aa1_Mandantennummer")).toString();
                for (const auto& t : targets)
                    t.first->setValue(t.second, DatenTyp(number));
            }
        }
    }
    int year = 2020;
    // The window is refreshed only if the dialog returns something other than 0.
    if (mvShowImportDialog(this, 1, QOR::Project::getCurrentModi(), &year, ProjektIndex::activeIndex()) != 0)
        refreshAfterCaseDataChanged(true);
}

// The order matters: the viewer is reset and the calculation marked before updateGui asks for the
// display.
void rsDroMainWindow::refreshAfterCaseDataChanged(bool)
{
    if (ViewControllerBase* vc = getViewController())
        vc->setDefaultViewer(-1);
    PN(ProjektIndex::activeIndex());
    updateVezaveData();
    updateGui(0x16);
}

namespace {
// Releases an element a closed dialog left without any value.
void releaseWhenEmpty(DatenBase* element)
{
    // Accepts null, which is how cleanUpElements spares an element still in use.
    if (element && element->IstLeer())
        element->release();
}

// The elements that dialogs 1140 and 7534 may leave behind empty; the dialog on top may still
// be editing one of them.
void cleanUpElements(int childId)
{
    if (childId != 1140 && childId != 7534)
        return;
    DatenBase* root = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    if (!root)
        return;
    // Dialog 1140 has one element to look after; 7534 has two, the [M] and the [F] one, held in a
    // and b.
    DatenBase* a = root->GetDB(childId == 1140 ? QStringLiteral("Ki_[M]\\Ki0000_") : QStringLiteral("Re_[M]\\Re0001_"),
                               false, false, true);
    DatenBase* b = childId == 7534 ? root->GetDB(QStringLiteral("Re_[F]\\Re0001_"), false, false, true) : nullptr;
    if (Verwaltung* stack = GetFensterStack(1))
        if (zWinDialog* top = stack->GetTop()) {
            // The path of the top dialog shows what is still being edited. If 7534 closed and the
            // path holds RE0002 with owner value 2, b is spared and a is released if empty; with
            // any other value it is the reverse.
            const QorServices::NaviPath path(top->getDlgPath());
            if (childId == 1140 && path.contains(QStringLiteral("KI0001")))
                a = nullptr;
            if (childId == 7534 && path.contains(QStringLiteral("RE0002"))) {
                if (path.getBesitzer() != 2)
                    a = nullptr;
                else
                    b = nullptr;
            }
        }
    releaseWhenEmpty(a);
    releaseWhenEmpty(b);
}
} // namespace

// Runs from the event loop. The rule for the child id decides how much is refreshed, from nothing
// up to elements, tree, viewer and toolbar.
void rsDroMainWindow::checkGuiAfterCloseDeferred(int childId, int, bool)
{
    // Step A keeps the toolbar of the form entry; step B refreshes it always.
    auto viewerAndToolbar = [this](bool keepInFormEntry) {
        // The default viewer is chosen only when none is open, so an open one is not replaced.
        if (!existViewer(0))
            selectDefaultViewer(false);
        if (!keepInFormEntry || !rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("Formularerfassung"), QString()))
            updateToolbar();
    };
    switch (GuiRefreshRules::afterClose(childId)) {
    case GuiRefreshRules::NaviViewerToolbar:
        updateNaviTree();
        viewerAndToolbar(true);
        break;
    case GuiRefreshRules::ViewerToolbar:
        viewerAndToolbar(true);
        break;
    case GuiRefreshRules::ToolbarOnly:
        updateToolbar();
        break;
    case GuiRefreshRules::CleanUpNaviViewer:
        // Comes before the tree is updated, so that the tree no longer meets the released
        // elements.
        cleanUpElements(childId);
        updateNaviTree();
        if (!existViewer(-2))
            viewerAndToolbar(false);
        break;
    case GuiRefreshRules::EurGui:
        updateEurGui();
        break;
    case GuiRefreshRules::Nothing:
        break;
    }
}

// True on both paths, so the result does not tell whether anything was refreshed; outside the EUE
// mode nothing is done.
bool rsDroMainWindow::updateEurGui()
{
    if (!QOR::Project::isModiActive(ProgramMode::EUE))
        return true;
    updateToolbar();
    if (QOR::global::GetGlobal()->isVELMOVersion()) {
        buildMenu();
        updateLastProject(QString());
    }
    setMainCaption();
    return true;
}

bool rsDroMainWindow::afterEurDataChange()
{
    updateEurGui();
    return true;
}

bool rsDroMainWindow::existViewer(int viewerType) const
{
    ViewControllerBase* vc = getViewController();
    // Without a view controller the answer is false, the same as for a viewer that is not open.
    return vc && vc->existViewer(viewerType);
}

bool rsDroMainWindow::isUxbImportAction() { return rsUxbImport::instance()->getUxbAction() == 1; }

void rsDroMainWindow::scheduleToolbarUpdate()
{
    // Each call starts its own timer, so three calls in a row give three updates. The window is
    // the context object, so none fires after its end.
    if (QOR::global::GetGlobal()->isVELMOVersion())
        QTimer::singleShot(500, this, &rsDroMainWindow::updateToolbar);
}

// A mode of 0 stands for the current one. The result is written only on acceptance; after
// cancelling the caller's string is unchanged, and a null pointer is allowed.
void rsDroMainWindow::chooseFileWithOpenDialog(QString* result, const PROGRAM_MODE& mode, bool previousYear,
                                               const QString& title)
{
    const PROGRAM_MODE m = mode == 0 ? QOR::Project::getCurrentModi() : mode;
    OpenDialog dialog(m, OpenDialog::Type(previousYear ? 3 : 1), this);
    // The dialog lives on the stack, so Qt must not delete it when it closes.
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    if (QorServices::execDialog(&dialog) == QDialog::Accepted && result)
        *result = dialog.getErgebnis();
}

void rsDroMainWindow::setFocusOnOverviewPage(QString p_dlgpath)
{
    if (rsHelpPage* page = rsMainWidgetFactory::getHelpPage())
        page->setFocusOnOverviewPage(p_dlgpath);
}

void rsDroMainWindow::resendCallPersDatenUpdateGuiEvent()
{
    // 128 is 0x80, the flag that specialGuiRequest tests first. Qt deletes a posted event after
    // delivery, so it must come from new.
    QCoreApplication::postEvent(this, new rsUpdateGuiEvent(128), 0);
}

void rsDroMainWindow::dialogDone()
{
    // With no stack or no dialog on it, nothing is sent.
    if (Verwaltung* stack = GetFensterStack(1))
        if (zWinDialog* top = stack->GetTop())
            QOR::global::SendQtWmCommand(900, 0L, top);
}
