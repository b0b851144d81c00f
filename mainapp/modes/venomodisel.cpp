// The end of every choice in the backstage, the start center and the open dialog: save the open
// case, check the password of the chosen one, then post the command or switch the program mode.
#include "mainapp/modes/modiselectionsteps.h"
#include "mainapp/rsdromainwindow.h"
#include "mainapp/modes/venomodi.h"
#include "kcore20/casefile/fallinfo.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/venoini.h"
#include "kcore20/data/vezave.h"
#include "kgui20/casefile/autosave.h"
#include "kgui20/casefile/filepassworddialog.h"
#include "kgui20/casefile/lockfile.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/dataview/verwaltung.h"
#include "kimp20/rsuxbimport.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/dialoghelper.h"
#include "qorservices512/message.h"
#include "qorservices512/scopedupdateblocker.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <memory>

namespace {
const QString Private = QStringLiteral("Private");
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
bool component(const char* name) { return rsOptionsGlobal::isComponent(QLatin1String(name)); }

// The chosen path arrives through an option instead of a parameter and is read afresh on each
// call, so whoever starts a selection has to store it beforehand.
QString chosenFile() { return opt()->getOptionString(QStringLiteral("DatenuebernahmeDateiAusProgrammAuswahl"), Private); }

} // namespace

// The calls are queued, so the backstage opens or closes only after the current handler has
// returned to the event loop. With a toolbar, closeBackstage has no effect.
void rsDroMainWindow::runLayoutSwitch(bool closeBackstage)
{
    if (component("COMPONENTSDB_OPTION_FEAT_TOOLBAR")) {
        if (rsOptionsGlobal::isProg(QStringLiteral("VQ*")))
            QMetaObject::invokeMethod(qApp, [] { rsMainWidgetFactory::showBackStage(); }, Qt::QueuedConnection);
    } else if (component("COMPONENTSDB_OPTION_FEAT_RIBBON") || component("COMPONENTSDB_OPTION_FEAT_BACKSTAGE")) {
        if (closeBackstage)
            QMetaObject::invokeMethod(this, "closeBackStage", Qt::QueuedConnection);
    } else {
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("Keine Option Toolbar/Ribbon/Backstage"));
    }
}

// True means that the selection may go on. An empty path, a missing file, properties that cannot
// be read or protection not marked "aktiviert" lead there without a question; otherwise the dialog
// must return 0.
bool rsDroMainWindow::checkCasePassword(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true;
    // Made absolute first, so the remembered file and the name of the ".acc" file do not depend on
    // the working directory.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    std::unique_ptr<rsProfile> profile(rsProfileFactory::build(QStringLiteral("FileProperties"), true));
    if (!profile || !FallInfo::StoreIntoDictExt(absolute, profile.get()))
        return true;
    if (profile->getString(QStringLiteral("FallPasswortschutz")) != QLatin1String("aktiviert"))
        return true;
    const int result = QOR::FilePasswordDialog::checkPassword(this, absolute, profile->getString(QStringLiteral("FallPasswort")),
                                                              profile->getString(QStringLiteral("FallPasswortHint")), false);
    if (result == 0) {
        m_passwordCheckedFile = absolute;
        return true;
    }
    opt()->updateOptionData(QStringLiteral("PasswortAbgefragt"), Private, 0);
    if (rsZuzudiDozarUtils::isZuzudiDozarFall(absolute)) {
        // The chosen cloud case was locked for opening: give the lock back; the open case stays.
        const cloudFile chosen = cloudFile::fromAccFile(absolute + QStringLiteral(".acc"));
        // Without an id or a login there is no lock to give back; the selection is refused in
        // either case.
        if (!chosen.id.isEmpty() && rsCloudAccessManager::getInstance()->isLoggedIn())
            rsCloudAccessManager::getInstance()->unlockFile(chosen);
    }
    return false;
}

// The cloud file is closed on every call, while autosave, lock file and container follow only for
// commands to which the step applies. It must not run before the last point at which the user can
// still refuse.
void rsDroMainWindow::releaseOldCase(unsigned long command)
{
    closeCloudFile();
    if (!ModiSelectionSteps::applies(ModiSelectionSteps::ReleaseOldCase, command, 0))
        return;
    AutoSave::cleanUpAutoSave();
    AutoSave::initAutoSave(3182);
    LockFile::cleanUpLockFile();
    // The guard is destroyed as soon as the function returns, so the container is not held beyond
    // this call.
    std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> container(ProjektIndex::activeIndex().documentContainer(1, 1, 2));
}

// ModiSelectionSteps::applies decides for each command and mode which steps run. Steps that can
// still stop the selection come first, and the old case is released only after them. Those exits
// reset openAlsKopie, so that a cancelled choice does not affect the next one.
void rsDroMainWindow::slotHandleModiSelection(PROGRAM_MODE modi, ulong command, QString startcode)
{
    Q_UNUSED(startcode);
    typedef ModiSelectionSteps S;
    QWidget* main = this;
    // Clears what an earlier selection left behind; both marks are set again further on only where
    // they apply.
    opt()->updateOptionData(QStringLiteral("PasswortAbgefragt"), Private, 0);
    main->setProperty("fromBackstage", QStringLiteral("0"));

    if (confirmLeavePlanspielModus(false))
        return;

    // If the chosen file is the open one, only the view is refreshed: no question, no password and
    // no release.
    if (S::applies(S::SameFile, command, modi) && !checkIfDifferentFile(chosenFile())) {
        QMetaObject::invokeMethod(main, "updateToolbar", Qt::QueuedConnection);
        if (component("COMPONENTSDB_OPTION_FEAT_TOOLBAR")) {
            runLayoutSwitch(false);
            buildMenu();
            activateWindow();
        } else {
            runLayoutSwitch(true);
        }
        return;
    }

    // The question is left out when the option KeinFallAngelegt is present and not 0.
    if (S::applies(S::SaveQuestion, command, modi)
        && !(opt()->hasOption(QStringLiteral("KeinFallAngelegt"), Private)
             && opt()->getOptionInt(QStringLiteral("KeinFallAngelegt"), Private) != 0)) {
        Vezave* vezave = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        if (vezave && vezave->SichernNoetig()) {
            // Answer 2 cancels the selection and 0 saves first. Any other answer goes on without
            // saving.
            const int answer = askSaveChangedCase();
            if (answer == 2) {
                setProperty("openAlsKopie", false);
                return;
            }
            if (answer == 0) {
                // A case with a name is saved under it; only a new one asks where.
                rsCommandEvt evt(3064);
                const int saved = saveFlow(&evt, ProjektIndex::activeIndex(), 0, QString());
                if (VenoIni* ini = getIniPtr())
                    ini->writeString(VenoIni::mainSection(), QStringLiteral("LastProject"), chosenFile());
                // A result of 0 ends the selection before the change mark is cleared, so the open
                // case still counts as unsaved.
                if (saved == 0) {
                    main->setProperty("fromBackstage", QStringLiteral("1"));
                    QMetaObject::invokeMethod(this, "closeBackStage", Qt::QueuedConnection);
                    setProperty("openAlsKopie", false);
                    return;
                }
            }
            // The case is fetched anew because the dialog and the save flow have run since the
            // first lookup. Clearing the mark also covers the answer not to save, so a later check
            // does not ask again.
            if (Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex()))
                v->ClearSichernNoetig();
        }
    }

    if (S::applies(S::ViewerCheck, command, modi) && leaveSpecialViewer()) {
        setProperty("openAlsKopie", false);
        return;
    }

    // Stays in force until the function returns, whichever exit is taken.
    ScopedAutosaveOff autosaveOff;

    // The old case keeps its cloud lock, autosave and lock file until the chosen case's password
    // has been given: a refused password must leave it as it was.
    const bool checksPassword = S::applies(S::CasePassword, command, modi);
    // Exactly one of two places releases the old case: here when no password step applies,
    // otherwise below, once checkCasePassword has returned true.
    if (S::applies(S::CloseCloudFile, command, modi) && !checksPassword)
        releaseOldCase(command);

    if (S::applies(S::FromBackstage, command, modi)) {
        main->setProperty("fromBackstage", QStringLiteral("1"));
        if (command == 1304)
            main->setProperty("musterfallFromBackstage", true);
    }
    if (S::applies(S::LotseOff, command, modi))
        opt()->updateOptionData(QStringLiteral("Lotse"), QString(), 0);

    if (checksPassword) {
        const QString path = chosenFile();
        // Replaces whatever an earlier selection left under this name, and does so before the new
        // check starts.
        opt()->removeOption(QStringLiteral("TempPasswort"), Private);
        opt()->updateOptionDataNotPersistent(QStringLiteral("TempPasswort"), Private, QString());
        opt()->updateOptionData(QStringLiteral("PasswortAbgefragt"), Private, 0);
        if (!checkCasePassword(path)) {
            setProperty("openAlsKopie", false);
            return;
        }
        if (S::applies(S::CloseCloudFile, command, modi))
            releaseOldCase(command);
        if (command == 1338)
            opt()->updateOptionData(QStringLiteral("DatenuebernahmeAusProgrammAuswahl"), Private, 1);
    }

    const bool uxbConnected = rsUxbImport::instance()->isConnected();
    bool switchMode;
    // A connected VELMO edition switches even with command 0 or an unchanged mode. Elsewhere
    // command 0 ends here, and a mode of 0 or the current mode means that the command is only
    // posted.
    if (QOR::global::GetGlobal()->isVELMOVersion() && uxbConnected) {
        switchMode = true;
    } else {
        if (command == 0)
            return;
        switchMode = !(modi == QOR::Project::getCurrentModi() || modi == 0);
    }

    QorServices::ScopedUpdateBlocker blocker(opt()->getOptionInt(QStringLiteral("UseStartcenter"), Private) == 0, true, nullptr);
    killAllDialogs();
    const bool refresh = S::refreshesAfter(command, modi);

    if (switchMode) {
        // Pending events are handled first and the window is looked up afterwards, so the pointer
        // used below is not older than that processing.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        rsDroMainWindow* window = qobject_cast<rsDroMainWindow*>(rs_getCommonMainWindow());
        if (!window)
            return;
        // switchModeTo refuses a mode that is not in the list, so the chosen one is added before
        // the change is started.
        QOR::Project::addAvailableModi(modi);
        window->m_modiSelected = modi;
        // Command 1293 hands over the mode itself. The other commands hand over their own number,
        // and the mode is then found only in m_modiSelected, which is why that is set first.
        if (command == 1293)
            window->handelModiSelection(1, modi, -1, 0);
        else
            window->handelModiSelection(2, command, -1, 0);
        if (refresh) {
            QMetaObject::invokeMethod(main, "updateToolbar", Qt::QueuedConnection);
            window->runLayoutSwitch(true);
            if (QWidget* central = window->centralWidget())
                QMetaObject::invokeMethod(central, "setFocus", Qt::QueuedConnection);
            window->resetDefaultViewer(false);
        }
        return;
    }

    QOR::global::PostQtWmCommand(static_cast<int>(command), 0L, main);
    if (refresh) {
        QMetaObject::invokeMethod(main, "updateToolbar", Qt::QueuedConnection);
        // For these two modes the toolbar is still updated, but layout and focus stay as they are.
        if (modi != ProgramMode::EUE && modi != ProgramMode::FAHRTENBUCH) {
            runLayoutSwitch(uxbConnected);
            if (QWidget* central = centralWidget())
                QMetaObject::invokeMethod(central, "setFocus", Qt::QueuedConnection);
        }
    }
}

// False means that no switch took place. Apart from the mode 0, that is the case for the current
// mode outside MV mode and for a mode missing from the list of available ones.
bool rsDroMainWindow::switchModeTo(PROGRAM_MODE mode, int flag)
{
    rs_logInfo(QStringLiteral("rsDroMainWindow::switchModeTo(%1, %2)").arg(mode).arg(flag));
    callModuleExportFunctions();
    if (mode == 0)
        return false;
    if (mode == QOR::Project::getCurrentModi() && !isMVMode())
        return false;
    if (!QOR::Project::isModiAvailable(mode))
        return false;
    // Sent before the clean-up, so directly connected receivers still find the old project and
    // mode.
    emit modeAboutToChanged(mode);
    cleanUpProject(2, flag != 0);
    // Has to precede initProgramMode, which reads this request and then clears it. Without it the
    // edition's own start mode would be set up instead.
    QOR::global::GetGlobal()->setRestartModi(mode);
    VenoModi::initProgramMode();
    // The mark brackets init(), so code running inside it can tell a start-up in progress from
    // normal work.
    opt()->updateOptionDataNotPersistent(QStringLiteral("MainWindowInitInProgress"), Private, 1);
    init();
    opt()->updateOptionDataNotPersistent(QStringLiteral("MainWindowInitInProgress"), Private, 0);
    cleanUpProject(1, false);
    // Asks for the current mode instead of using the parameter: if that mode has no setter, the
    // edition set-up has chosen another one.
    VenoModi::setHelpFiles(QOR::Project::getCurrentModi());
    return true;
}

bool callModuleExportFunctions()
{
    // The case modules of this build register their elements statically; none exports more.
    return true;
}


void rsDroMainWindow::killAllDialogs()
{
    if (Verwaltung* stack = GetFensterStack(1))
        stack->KillAll();
    // The list is complete before the first dialog closes. Visible dialogs end as if cancelled,
    // and hidden ones are left alone.
    for (QDialog* d : findChildren<QDialog*>())
        if (d->isVisible())
            d->reject();
}
