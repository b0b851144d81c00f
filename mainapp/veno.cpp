/*
 * Drives the start and stop of the program. The application's hooks forward to VenoModi and
 * VenoLocal: initAllLocal registers parser functions, opens COM, applies the INI's database
 * settings and presets options, while exitAllLocal releases case data, connections and COM in a
 * fixed order and logs each finished step in a shared list. createMainWindow builds the dialog
 * framework objects, hands them to the widget factory, creates and styles the window and queues
 * the backstage. destroyMainWindow deletes the window first and then those objects. COM has to be
 * opened and closed on the same thread.
 */
#include "kcore20/elster/localtaxoffice.h"
#include "veno.h"
#include "mainapp/rsdromainwindow.h"
#include "mainapp/modes/venomodi.h"
#include "vezave/assfunc.h"
#include "kcore20/parser/anlagendb2parserfunction.h"
#include "kcore20/bookings/bookingplugin.h"
#include "kcore20/database/dbconnect.h"
#include "kcore20/casefile/anyproject.h"
#include "kcore20/data/fallverwaltung.h"
#include "kcore20/casefile/projektindexrelease.h"
#include "kcore20/program/mandantglobal.h"
#include "kgui20/elster/abgabeagent.h"
#include "kgui20/casefile/getfabuglobalexternal.h"
#include "kgui20/backstage/rsbackstagewidgetnative.h"
#include "kgui20/casefile/rscaseslots.h"
#include "kgui20/dataview/verwaltung.h"
#include "kkont20/kontoglobal.h"
#include "kreli20/zeigevezave.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/parser/rsparserfunctionfactory.h"
#include "kcore20/options/venoini.h"
#include "qorguiwinapi512/wordapplication.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/scopeperformancechecker.h"
#include "windows/com.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/program/rsinet.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "qorplatformapi512/applicationdirectories.h"
#include <QFileInfo>
#include "kgui20/mainwindow/rslinkaction.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/dataview/vezaveptrdlgframeworkadapter.h"
#include "QorSdkCore/knowniconnames.h"
#include "QorSdkCore/osversioninfo.h"
#include "QorSdkGui/font.h"
#include "QorSdkGui/palette.h"
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>

using QorPlatformApi::QorFramelessMainWindow;

rsVenoApplication::rsVenoApplication(int& argc, char** argv)
    : rsCommonApplication(argc, argv, false)
{
    // Qt's own dialogs (the file chooser among them) speak German too, and write dates, numbers
    // and sizes the German way whatever the system's locale is.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // installTranslator keeps only the pointer, so the translator must outlive this constructor; a
    // local object would be gone while Qt still asked it for texts.
    static QTranslator qtTexts;
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    // Looks for the German qtbase file in Qt's own translations folder. Without it the program
    // still starts, and only the texts of Qt's dialogs stay English.
    if (qtTexts.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        installTranslator(&qtTexts);
    else
        rs_logWarning(QStringLiteral("Die deutschen Texte der Qt-Dialoge (qtbase_de.qm in %1) fehlen: Dateiauswahl und "
                                     "Meldungsfenster zeigen englische Beschriftungen.")
                          .arg(folder));
}

rsVenoApplication::~rsVenoApplication() = default;

void rsVenoApplication::initProgramMode() { VenoModi::initProgramMode(); }
// The qualified name is needed here: an unqualified initAllLocal() would find this method itself
// and recurse without end.
void rsVenoApplication::initAllLocal() { VenoLocal::initAllLocal(); }
void rsVenoApplication::exitAllLocal() { VenoLocal::exitAllLocal(); }

namespace VenoLocal {

namespace {
// Makes the program's own functions known to the formula parser. Without a factory it does
// nothing.
void registerParserFunctions()
{
    rsParserfunctionFactory* factory = rsParserfunctionFactory::getParserfunctionFactory();
    if (!factory)
        return;
    AssiUserParserfunction::registerSet();
    // The lookup comes first so that a repeated start does not register the function a second
    // time.
    if (!factory->getFunction(QStringLiteral("AnlagenDB2_UserFunc"), 4))
        factory->registerFunction(QStringLiteral("AnlagenDB2_UserFunc"), 1, new AnlagenDB2Parserfunction());
}
} // namespace

// Works in two passes over the slots: the INSTCOUNT suffix first, then the explicit DB_* keys. The
// order matters, because a DB_ODBC_NAME key replaces the whole name, suffix included. With
// INSTCOUNT=2 a slot named "Daten" becomes "Daten2", but with DB_ODBC_NAME set to "Test" it ends
// up as "Test".
void applyDatabaseOverrides()
{
    const VenoIni* ini = VenoIni::getInstance();
    GlobalInst* g = QOR::global::GetGlobal();

    // The suffix is added to whatever name the slot holds at the moment, so this is meant to run
    // once per start: a second run would turn "Daten2" into "Daten22".
    const QString instCount = ini->getString(QStringLiteral("INSTCOUNT"), QString());
    for (int slot = 0; slot < GlobalInst::DbSlotCount; ++slot) {
        // Slots without a name stay without one; otherwise they would get a name made of the
        // suffix alone.
        const QString name = g->GetDB_Odbc_Name(slot);
        if (!name.isEmpty())
            g->SetDB_Odbc_Name(slot, name + instCount);
    }

    // A missing or empty key leaves the slot's present value alone, so the INI needs to name only
    // what differs.
    auto apply = [&](int slot, const QString& suffix) {
        const QString dir = ini->getString(QStringLiteral("DB_DIR") + suffix, QString());
        if (!dir.isEmpty())
            g->SetDB_Dir(slot, dir);
        const QString file = ini->getString(QStringLiteral("DB_NAME") + suffix, QString());
        if (!file.isEmpty())
            g->SetDB_Name(slot, file);
        const QString odbc = ini->getString(QStringLiteral("DB_ODBC_NAME") + suffix, QString());
        if (!odbc.isEmpty())
            g->SetDB_Odbc_Name(slot, odbc);
    };
    // Slot 0 uses the keys without a number, the others append theirs: DB_DIR belongs to slot 0,
    // DB_DIR3 to slot 3.
    apply(0, QString());
    for (int slot = 1; slot < GlobalInst::DbSlotCount; ++slot)
        apply(slot, QString::number(slot));
}

void initAllLocal()
{
    QorPlatformApi::ScopePerformanceChecker perf(QStringLiteral("initAllLocal"), 2);

    registerParserFunctions();
    perf.snapshot(QStringLiteral("ParserfunctionFactory"));

    VenoIni::getInstance();

    // COM is opened for this thread as a single-threaded apartment. Only negative results are
    // failures: S_FALSE (1) means COM was already open here and still counts as a success that
    // needs its own CoUninitialize.
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (hr < 0)
        rs_logFatalError(QStringLiteral("CoInitialize: Failed - [%1]").arg(static_cast<qint64>(hr)));
    else
        rs_logInfo(QStringLiteral("CoInitialize: Done   - [%1]").arg(static_cast<qint64>(hr)));
    perf.snapshot(QStringLiteral("CoInitialize"));

    applyDatabaseOverrides();
    perf.snapshot(QStringLiteral("SetDB"));

    const ProjektIndex active = ProjektIndex::activeIndex();
    if (GetVezavePtrGlobal(active))
        PN(active);
    perf.snapshot(QStringLiteral("PN init"));

    // What was filed in an earlier run has its answer from the local tax office now.
    ElsterAPI::LocalTaxOffice::answerDue();

    // No program of the previous year is installed beside this one: unless the user's settings
    // name its save folder, that is the folder of the previous-year sample cases shipped with it.
    const QString samples = QOR_ApplicationDirectories::getFilenameInResourceDir(QStringLiteral("Vorjahr"));
    // An existing SaveDir option wins, and without the sample folder on disk nothing is set, so
    // this step never points the option at a missing directory.
    if (!rsOptionsGlobal::getInstance()->hasOption(QStringLiteral("SaveDir"), QStringLiteral("Vorjahr")) && QFileInfo(samples).isDir())
        rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent(QStringLiteral("SaveDir"), QStringLiteral("Vorjahr"), samples);

    rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent(QStringLiteral("validateDataKXAactive"),
                                                                  QStringLiteral("Printer"), 0);
    // The edition has the form entry (command 3019).
    rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent(QStringLiteral("Formularerfassung2"), QString(), 1);
    perf.snapshot(QStringLiteral("updateOptionDataNotPersistent"));
}

namespace {
// Shared by exitAllLocal, which fills it, and lastExitSteps, which reads it. Being static, it
// outlasts the tear-down and can be queried afterwards.
QStringList& exitSteps()
{
    static QStringList steps;
    return steps;
}
} // namespace

// Returns a copy, so later changes to the list do not reach the caller. Before the first tear-down
// it is empty.
QStringList lastExitSteps() { return exitSteps(); }

// Each name is added after its call has returned, so the list shows how far a tear-down came: if
// it ends with "DB 0", deleteKonto did not finish. A new release step belongs at the place its
// dependencies demand, with its name behind it.
void exitAllLocal()
{
    QStringList& steps = exitSteps();
    // Starts afresh, so the list describes one run only.
    steps.clear();
    // The release order matters: the accounts data (and with it slot 5) goes before the other
    // connections, the case objects before the case itself, the case before its project entry.
    GetFensterStack(-1);
    steps << QStringLiteral("FensterStack");
    DeleteProtokoll(ProjektIndex::activeIndex());
    DeleteUndoRedo(ProjektIndex::activeIndex());
    steps << QStringLiteral("Protokoll") << QStringLiteral("UndoRedo");
    rs_deleteDBConnection(0);
    steps << QStringLiteral("DB 0");
    // Has to stay ahead of the loop over the connections below, which relies on slot 5 being
    // released here.
    deleteKonto(ProjektIndex::activeIndex());
    steps << QStringLiteral("Konto");
    GetFabuGlobalExternal(-1);
    GetMandantGlobal(-1);
    steps << QStringLiteral("Fabu") << QStringLiteral("Mandant");
    // Slot 0 was closed above and slot 5 went with the accounts data, so of the 30 slots the loop
    // closes 28: 1 to 4 and 6 to 29.
    for (int slot = 1; slot < GlobalInst::DbSlotCount; ++slot)
        if (slot != 5)
            rs_deleteDBConnection(slot);
    // The label is fixed text and does not follow DbSlotCount; it has to be adapted by hand if the
    // number of slots changes.
    steps << QStringLiteral("DB 1-29");
    QOR::global::FV(ProjektIndex::activeIndex(), -1);
    PN(ProjektIndex::activeIndex(), -1);
    QOR::global::BV(ProjektIndex::activeIndex(), -1);
    steps << QStringLiteral("FV") << QStringLiteral("PN") << QStringLiteral("BV");
    // The agent is stopped only if there is one, so a run that never used it skips the kill.
    if (QOR::AbgabeAgent::instance(false))
        QOR::AbgabeAgent::kill();
    steps << QStringLiteral("AbgabeAgent");
    QOR::BookingFactory::instance()->clear();
    steps << QStringLiteral("BookingFactory");
    DeleteVezavePtr(true, ProjektIndex::activeIndex());
    ProjektIndex::activeIndex().deleteVezaveberechnungPtr();
    QOR::global::getLohnvezaveberechnungPtr_global(true, ProjektIndex::activeIndex());
    GetTVezavePtr(true, ProjektIndex::activeIndex());
    steps << QStringLiteral("Vezave");
    // Clears the project's pointer after the object itself was deleted above, so that the entry
    // does not keep referring to freed memory.
    QOR::AnyProject::SetVezave_Ptr(nullptr, ProjektIndex::activeIndex());
    steps << QStringLiteral("SetVezave_Ptr");
    rsBackStageWidgetNativeObject::destroy();
    steps << QStringLiteral("BackStage");
    // Must come before CoUninitialize: Word is driven through COM, and its interfaces have to be
    // released while COM is still open on this thread.
    rs_getWordApplication(-1);
    steps << QStringLiteral("Word");
    // The counterpart of CoInitializeEx in initAllLocal and the last release, because nothing may
    // use COM on this thread afterwards.
    CoUninitialize();
    steps << QStringLiteral("CoUninitialize");
}

} // namespace VenoLocal

QWidget* rsVenoApplication::createMainWindow()
{
    // Stays empty unless the platform test succeeds, and then the window gets Qt's default frame.
    // The frameless variant names its title bar buttons explicitly, since they are drawn by the
    // program.
    Qt::WindowFlags flags;
    if (QOR::OSVersionInfo::isPlatform(1))
        flags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

    // The four objects are kept as members because destroyMainWindow deletes them. The adapter has
    // to exist before the two table accesses, which take it in their constructors.
    m_system = new Tellumar::TellumarDialogFrameworkSystemImpl();
    m_adapter = new VezavePtrDlgFrameworkAdapter();
    m_tableEdit = new EuroTableEditDatabaseAccess(m_adapter);
    m_fkTableEdit = new EuroTableEditFkDatabaseAccess(m_adapter);

    m_system->setVezavePtrAccess(m_adapter);
    // Done before the window is constructed, so anything its constructor requests from the factory
    // already finds the framework in place.
    rsMainWidgetFactory::getMainWidgetFactory()->setDialogFrameworkSystem(m_system, m_adapter, m_tableEdit, m_fkTableEdit);

    auto* window = new rsDroMainWindow(nullptr, flags);
    rsLinkAction::getSingleInstanz()->setMainSlots(rsDroMainWindow::linkableSlots());

    // Qt removes this connection by itself when m_system is deleted, so the shared link object may
    // outlive the framework.
    QObject::connect(rsLinkAction::getSingleInstanz(), &rsLinkAction::doLink, m_system, &DialogFrameworkSystemImpl::onLink);

    // Written on every start, so a value changed in an earlier run does not carry over.
    rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("enableIndoRedo"), QStringLiteral("Private"), 1);
    rsLinkAction::getSingleInstanz();

    // All styling of the title bar depends on the frameless window; with a system frame only the
    // backstage step at the end remains.
    if (window->isFramelessWindow()) {
        // The narrower pattern has to be tested first: an edition such as VQ_1KEP2 also fits
        // "VQ_*" and would otherwise get Style1.
        if (rsOptionsGlobal::isProg(QStringLiteral("VQ_*KEP*")))
            window->setProgramStyle(QorFramelessMainWindow::Style2);
        else if (rsOptionsGlobal::isProg(QStringLiteral("VQ_*")))
            window->setProgramStyle(QorFramelessMainWindow::Style1);
        else
            window->setProgramStyle(QorFramelessMainWindow::Standard);
        window->setTitleFont(QOR::Font::normal(3));

        if (!rsOptionsGlobal::isProg(QStringLiteral("*VQ*"))) {
            const QString logo = rsOptionsGlobal::isProg(QStringLiteral("*_UXB")) ? QStringLiteral("LOGO_FLACH")
                                                                                 : QStringLiteral("LOGO_BIG");
            window->setProgramLogo(QPixmap(QStringLiteral("progimgs:") + logo));
            if (!QOR::global::GetGlobal()->isVELMOVersion()) {
                window->setActionIcon(QStringLiteral("progimgs:ZELM_LOGO_GRAU"), QorFramelessMainWindow::Logo);
                if (QOR::Project::isModiActive(0x10237)) {
                    using namespace QOR::KnownIconNames;
                    // The icons are set before the actions are looked up below. ElsterStapel gets
                    // one only in the business version, and each lookup is tested for null, so a
                    // button the title bar lacks is simply not connected.
                    window->setActionIcon(SPEICHERN_HELL(), QorFramelessMainWindow::Save);
                    window->setActionIcon(TB_SEPARATOR(), QorFramelessMainWindow::Separator);
                    window->setActionIcon(RUECKGAENGIG_HELL(), QorFramelessMainWindow::Undo);
                    window->setActionIcon(WIEDERHERSTELLEN_HELL(), QorFramelessMainWindow::Redo);
                    window->setActionIcon(TASCHENRECHNER_HELL(), QorFramelessMainWindow::Calculator);
                    if (rsInet::isBusinessVersion())
                        window->setActionIcon(ELSTERSTAPEL_HELL(), QorFramelessMainWindow::ElsterStapel);
                    if (QAction* a = window->getTitleBarAction(QorFramelessMainWindow::Save))
                        QObject::connect(a, &QAction::triggered, window, &rsCommonMainWindow::slotTitlebarSave);
                    if (QAction* a = window->getTitleBarAction(QorFramelessMainWindow::Undo))
                        QObject::connect(a, &QAction::triggered, window, &rsCommonMainWindow::slotUndo);
                    if (QAction* a = window->getTitleBarAction(QorFramelessMainWindow::Redo))
                        QObject::connect(a, &QAction::triggered, window, &rsCommonMainWindow::slotRedo);
                    if (QAction* a = window->getTitleBarAction(QorFramelessMainWindow::Calculator))
                        QObject::connect(a, &QAction::triggered, window, &rsCommonMainWindow::slotTitlebarCalculator);
                    if (QAction* a = window->getTitleBarAction(QorFramelessMainWindow::ElsterStapel))
                        QObject::connect(a, &QAction::triggered, window, &rsDroMainWindow::showElsterStapel);
                    // The undo data may be missing, for instance without an open case; the buttons
                    // are then hidden, just as when undo is not possible.
                    const ProjektIndexUndoRedo* undo = ProjektIndex::activeIndex().GetUndoRedo();
                    window->setUndoRedoVisible(undo && undo->isUndoRedoPossible());
                    window->slotUpdateSaveButton();
                    // Both start out disabled, as nothing has been changed in this window yet.
                    window->slotUndoRedoAvailable(false, false);
                }
            }
        }
        window->setMinimizeButtonName(QOR::KnownIconNames::WINDOW_MINIMIZE());
        window->setMaximizeButtonName(QOR::KnownIconNames::WINDOW_MAXIMIZE());
        window->setCloseButtonName(QOR::KnownIconNames::WINDOW_CLOSE());
        if (window->logoFrame()) {
            // These string-based connections are resolved at run time: renaming a signal or slot
            // still compiles, and Qt only prints a warning when the connection fails.
            QObject::connect(window, SIGNAL(backstageShown()), window, SLOT(onBackstageShown()));
            QObject::connect(window, SIGNAL(backstageClosed()), window, SLOT(onBackstageClosed()));
        }
        if (rsOptionsGlobal::isProg(QStringLiteral("*VQ*")))
            window->setProperty("STYLESHEET_MENUBAR_BACKGROUNDCOLOR",
                                QStringLiteral("QMenuBar {background-color: %1; }")
                                    .arg(QOR::Palette::color(QStringLiteral("COLOR_MAINMENU_BACKGROUND")).name()));
    }
    showBackstageAtStart(window);
    return window;
}

// Sets the edition's layout and start options, then only queues showBackStage. The call goes by
// name, so showBackStage must stay a slot or invokable method; it runs from the event loop after
// createMainWindow has returned, and Qt drops it if the window is destroyed before.
void rsVenoApplication::showBackstageAtStart(rsDroMainWindow* window)
{
    // The first edition line has the ribbon layout and starts from the start center; the second
    // line's toolbar layout shows its own backstage page.
    const bool secondLine = rsOptionsGlobal::isProg(QStringLiteral("VQ*"));
    // Exactly one of the two layouts is switched on. refreshRibbon in the bookings import reads
    // the same two components to choose what to update.
    rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_TOOLBAR"), secondLine);
    rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_RIBBON"), !secondLine);
    // The automatic retrieval of the pre-filled tax data is a service of the cloud account, which
    // the program carries with it in both edition lines.
    rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_VEZAVE_AUTOMATIK"), true);
    rsOptionsGlobal* opt = rsOptionsGlobal::getInstance();
    const QString Private = QStringLiteral("Private");
    // The default, 1 for the first line and 0 for the second, is written only while the option is
    // missing, so a choice made earlier survives the next start.
    if (!opt->hasOption(QStringLiteral("UseStartcenter"), Private))
        opt->updateOptionData(QStringLiteral("UseStartcenter"), Private, secondLine ? 0 : 1);
    opt->updateOptionData(QStringLiteral("KeinFallAngelegt"), Private, 1);
    // While the start center stands in for the hidden main window, closing a dialog over it must not
    // end the program: the main window's close does.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // After the framework has shown the window.
    QMetaObject::invokeMethod(window, "showBackStage", Qt::QueuedConnection);
}

void rsVenoApplication::destroyMainWindow()
{
    // The window goes first, while the framework objects it may still use exist. The cast yields
    // null for a missing widget or one of another type, and nothing is deleted then.
    if (auto* w = dynamic_cast<rsDroMainWindow*>(commonMainWidget()))
        delete w;
    // The pointers are reset after each delete, so dialogFrameworkSystem() returns null from here
    // on and a repeated call does no harm.
    delete m_system;
    m_system = nullptr;
    delete m_adapter;
    m_adapter = nullptr;
    delete m_tableEdit;
    m_tableEdit = nullptr;
    delete m_fkTableEdit;
    m_fkTableEdit = nullptr;
}
