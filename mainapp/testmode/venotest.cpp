// The regression runner of the test mode: which tests run on which case, in which order, and
// what follows each of them.
#include "mainapp/testmode/venotest.h"
#include "mainapp/testmode/venoelstertest.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/cfzgverwaltung.h"
#include "kcore20/data/fallverwaltung.h"
#include "kcore20/data/varlist.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/elsterbds.h"
#include "kcore20/elster/prt_.h"
#include "kcore20/globalinst.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/options/venoini.h"
#include "kcore20/program/project.h"
#include "kcore20/text/stringlistcompare.h"
#include "kgui20/elster/pflichtbelege.h"
#include "kgui20/rscommonapplication.h"
#include "QorSdkCore/wholefilewriter.h"
#include "qorservices512/message.h"
#include "kgui20/dataview/rsdialogobserver.h"
#include "kgui20/dataview/formularapp.h"
#include "kgui20/wizards/qorbelegabrufassistent_.h"
#include "kbae20/regressiontest.h"
#include "kkont20/kont_.h"
#include "kkont20/kontframework.h"
#include "kimp20/csvimporttest.h"
#include "kcore20/text/csvreader.h"
#include "kkont20/konttest.h"
#include "kkont20/kontoglobal.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include <QDir>
#include <memory>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

namespace {
// Section name shared by the dialog framework option and UseEDC. Reading and writing an option
// must both use it, or compareClassTest would look up a different entry from the one set here.
const QString PrivateSection = QStringLiteral("Private");

// Written before a step starts, so the last "try" line in the log names the step that was running
// if the program stops there.
void logTry(const QString& step) { rs_logInfo(QStringLiteral("try %1").arg(step, 0, QLatin1Char(' '))); }

// Looks the tree up afresh on each call instead of keeping a pointer, because opening or reloading
// a case can change what the active index leads to. The result can be null, and callers test for
// it.
Vezave* activeVezave() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }

// The option key is spelled "useNewDialogFramwork". compareClassTest reads it with the same
// spelling, so both places have to change together.
void setNewDialogFramework(bool on, const QString& text)
{
    rs_logInfo(text);
    rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("useNewDialogFramwork"), PrivateSection, on ? 1 : 0);
}

// The takeover comparisons, tested in this order (a name that begins with another runs both).
const char* const EurTakeovers[] = {"EUR_Uebernahme_EUR", "EUR_Uebernahme_MOSS", "EUR_Uebernahme_ZM",
                                    "EUR_Uebernahme_USTVA", "EUR_Uebernahme_UST", "EUR_Uebernahme_GST"};
} // namespace

// Each of the three pointers may be null. The methods here test them before calling through them
// and then skip the action or use an empty value.
RegressionRunner::RegressionRunner(rsDroMainWindow* window, VenoIni* ini, TellumarParameter* parameters)
    : m_window(window), m_ini(ini), m_params(parameters)
{
}

// Without parameters this gives a null string, which matches none of the prefixes tested below, so
// no named test is chosen.
QString RegressionRunner::subMode() const { return m_params ? m_params->getTestSubMode() : QString(); }

void RegressionRunner::missingTest(const QString& name)
{
    rs_logWarning(QStringLiteral("Test \"%1\" ist in dieser Version nicht enthalten und wurde nicht ausgeführt.").arg(name));
}

// Has to run before openCase: it reads only the project info of the file, switches the window to
// the mode found there and sets the program id for the test mode. The id is set even when there is
// no window.
void RegressionRunner::prepareCase(const QString& path)
{
    const DateiFabrik::TellumarProjectInfo header(path, false);
    if (m_window)
        m_window->switchModeTo(header.getModiToLoadWithAbs(), 0);
    rs_setTestModeProgId(header.getProgID());
}

// Returns 0 when nothing was opened, which includes a run without a window. Callers treat any
// other value as loaded.
int RegressionRunner::openCase(const QString& path, bool convert)
{
    return m_window ? m_window->openFileFlow(path, 1, convert) : 0;
}

// Stores the path under the key that run() reads back when it is called with autostart.
void RegressionRunner::writeLastProject(const QString& path)
{
    if (m_ini)
        m_ini->writeString(VenoIni::mainSection(), QStringLiteral("LastProject"), path);
}

// Works in three stages: build the file list, handle the modes that need no opened case, then go
// through the cases one by one. The list is handed back through the reference, including a last
// project added here. The result is 1 or 0 for whether the most recent case was loaded, or the
// value set by namedTests when that ends the run.
int RegressionRunner::run(QStringList& files)
{
    const unsigned long savedFlags = QOR::global::rs_getTestFlags();
    rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("UseNewPrintViewer"), QString(), 0);
    files = m_params ? m_params->getProjectList() : QStringList();
    // The test is for a null string, not an empty one, so autostart given without a value still
    // counts. The last project is appended after the listed ones and is therefore tried last.
    if (m_params && !m_params->autostart().isNull() && m_ini) {
        const QString last = m_ini->readString(VenoIni::mainSection(), QStringLiteral("LastProject"), QString());
        if (!last.isEmpty())
            files << last;
    }
    // The window tests started by runStep take the whole list from this member, so it has to be
    // set before the first of them runs.
    m_files = files;
    const bool ioTest = rs_isIOTest(1);
    const bool convert = m_params && m_params->isIOConvert() != 0;
    const bool exportGiven = m_params && m_params->existOption(QStringLiteral("EXPORT"));
    const QString exportValue = m_params ? m_params->getOption(QStringLiteral("EXPORT")) : QString();

    bool loaded = false;
    // Captures by reference, so the result reflects the state of loaded at the moment of the call,
    // not at this point. It also puts back the test flags saved at the start, because several
    // steps overwrite them.
    auto endOfRun = [&]() {
        QOR::global::rs_setTestFlags(savedFlags);
        if (rs_isSubTest(QStringLiteral("NewDlgFramework")))
            setNewDialogFramework(false, QStringLiteral("Deaktiviere OPTION_PRIVATE_USE_NEW_DIALOGFRAMEWORK wieder"));
        return loaded ? 1 : 0;
    };

    // These modes work on the whole file list or on no case at all, so they are decided before any
    // case is opened and end the run at once.
    const QString mode = subMode();
    // Must be tested before "Palu": a mode such as "PaluJson" also begins with "Palu" and would
    // otherwise start the wrong test.
    if (mode.startsWith(QLatin1String("PaluJson"))) {
        runStep(PaluJson, QString());
        return endOfRun();
    }
    if (mode.startsWith(QLatin1String("Palu"))) {
        runStep(Palu, QString());
        return endOfRun();
    }
    if (mode.startsWith(QLatin1String("ElsterFormularImport"))) {
        runStep(ElsterFormularImport, QString());
        return endOfRun();
    }
    if (mode.startsWith(QLatin1String("DueIntelligence"))) {
        runStep(DueIntelligence, QString());
        return endOfRun();
    }
    // An export without any file works on the active index after clearing it. As there is no file
    // name, the word EXPORT serves as the base name of the protocol.
    if (files.isEmpty() && exportGiven) {
        QOR::global::FzgVerwClear(QOR::global::FV(ProjektIndex::activeIndex(), 0), 1);
        runStep(ProtocolExport, QStringLiteral("EXPORT\t") + exportValue);
        return endOfRun();
    }

    bool previousLoaded = false;
    for (const QString& path : files) {
        // Outside the input/output test the list is a series of fallbacks: the first case that
        // loads is kept open. With A, B and C, where A fails and B loads, C is skipped. In the
        // input/output test each case gets its turn.
        if (previousLoaded && !ioTest)
            continue;
        m_case = path;
        prepareCase(path);
        // saveAndReload compares against this dump, so lines from the case before must not remain
        // in it.
        m_dump.clear();
        bool endCase = false;   // the case ends after the input/output sub-test
        if (ioTest) {
            QOR::global::rs_setTestFlags(0);
            rs_logSection(QFileInfo(path).fileName());
            rs_logSetKontext(mapTestDataPath(path), QString(), QString());
            logTry(QStringLiteral("Laden(1)"));
            loaded = openCase(path, convert) != 0;
            logTry(QStringLiteral("DB-Baum Konsistent"));
            // The tree is checked for consistency before the dump is taken, and EueCheck, which
            // alters the books, also comes first. The dump then describes the state that is saved
            // later.
            runStep(Consistency, QString());
            if (subMode().startsWith(QLatin1String("CalcEue")))
                runStep(EueCheck, QString());
            // The three sub-tests here replace the default dump. They also set endCase, so neither
            // namedTests nor the entry for the last project follows, as both need a loaded case
            // that has not ended.
            const QString m = subMode();
            if (m.startsWith(QLatin1String("orvikWeb"))) {
                runStep(OrvikWeb, path);
                endCase = true;
            } else if (m.startsWith(QLatin1String("calcVaSt"))) {
                runStep(CalcVaSt, path);
                endCase = true;
            } else if (m.startsWith(QLatin1String("vaStDelete"))) {
                runStep(VaStDelete, path);
                endCase = true;
            } else {
                // Takes the "before" picture of the tree. Modes that reach SaveReload in
                // namedTests depend on it.
                runStep(DefaultDump, path);
            }
        } else {
            loaded = openCase(path, convert) != 0;
        }
        // With EXPORT the first case reached in the loop is the only one handled, because the run
        // ends right after its protocol. Name and value travel in one string separated by a tab,
        // which protocolExport splits again.
        if (exportGiven) {
            runStep(ProtocolExport, QFileInfo(path).fileName() + QLatin1Char('\t') + exportValue);
            return endOfRun();
        }
        // Set explicitly in both directions for each case, so the result does not depend on what
        // the option held before. endOfRun switches it off again if the sub-test had switched it
        // on.
        if (rs_isSubTest(QStringLiteral("NewDlgFramework")))
            setNewDialogFramework(true, QStringLiteral("Aktiviere OPTION_PRIVATE_USE_NEW_DIALOGFRAMEWORK"));
        else
            setNewDialogFramework(false, QStringLiteral("Deaktiviere OPTION_PRIVATE_USE_NEW_DIALOGFRAMEWORK"));

        bool lastProject = loaded && !endCase;
        if (loaded && !endCase) {
            // An ordinary start, neither test nor conversion, leaves the loaded case alone apart
            // from an optional Restore. The named tests run for input/output tests and for
            // conversions.
            if (!ioTest && !convert) {
                if (m_params && m_params->existOption(QStringLiteral("RESTORE")))
                    runStep(Restore, QString());
            } else {
                int result = 0;
                // False from namedTests ends the whole run, so the remaining files are not opened.
                // loaded may have changed by then, because a reload replaces the case.
                if (!namedTests(loaded, lastProject, &result))
                    return m_fatalEnd ? endOfRun() : result;
            }
        }
        // Only cases opened outside the input/output test are remembered. Otherwise a test run
        // would replace the project that the next autostart opens.
        if (lastProject && loaded && !ioTest)
            writeLastProject(path);
        m_dump.clear();
        previousLoaded = loaded;
    }
    return endOfRun();
}

// True means go on with the next case, false means end the run. The order of the tests matters:
// some blocks return at once, while others fall through, so that the save-and-reload comparison at
// the end still runs after them. loaded and lastProject are changed in place for the caller.
bool RegressionRunner::namedTests(bool& loaded, bool& lastProject, int* runResult)
{
    auto prefix = [this](const char* name) { return subMode().startsWith(QLatin1String(name)); };
    // Ends the run after this one case, as the GUI and print tests below do. These three are
    // chosen by sub-test name, whereas most of the later ones go by the beginning of the sub mode.
    if (rs_isSubTest(QStringLiteral("CheckBeta"))) {
        runStep(CheckBeta, subMode());
        *runResult = 1;
        return false;
    }
    if (rs_isSubTest(QStringLiteral("verify")))
        runStep(Verify, subMode());
    if (rs_isSubTest(QStringLiteral("GUI"))) {
        runStep(Gui, QString());
        *runResult = 1;
        return false;
    }
    if (rs_isSubTest(QStringLiteral("print"))) {
        runStep(Print, QString());
        *runResult = 1;
        return false;
    }
    if (prefix("Formular"))
        runStep(Formular, subMode());
    if (prefix("Calculation")) {
        runStep(Calculation, subMode());
        // With cmp_reload the calculation test does not end the case: control falls through to the
        // save-and-reload comparison. Without it the case is finished here and is not noted as the
        // last project.
        if (!rs_isSubTest(QStringLiteral("cmp_reload"))) {
            lastProject = false;
            return true;
        }
    }
    if (prefix("CalcGeht")) {
        runStep(CalcGeht, QString());
        lastProject = false;
        return true;
    }
    if (prefix("CalcPlausi")) {
        runStep(CalcPlausi, QString());
        lastProject = false;
        return true;
    }
    if (prefix("CalcEue"))
        runStep(CalcEue, QString());
    // The mode must also contain ".EUR". For example, "EUR_Uebernahme_USTVA.EUR" matches the USTVA
    // entry and then the shorter UST entry, so two comparisons run, in table order.
    // "EUR_Uebernahme_GST.EUR" matches one entry.
    for (const char* name : EurTakeovers)
        if (prefix(name) && subMode().contains(QLatin1String(".EUR")))
            runStep(EurUebernahme, QLatin1String(name));
    if (prefix("CalcGef"))
        runStep(CalcGef, QString());
    if (prefix("CsvImport"))
        runStep(CsvImport, QString());
    // A conversion saves the case under its new name and stops there. The check stands before
    // SaveReload so that the converted case is not saved and loaded a second time for a
    // comparison.
    if (m_params && m_params->convertAllProjects() != 0) {
        runStep(ConversionSave, QString());
        return true;
    }
    if (prefix("ELSTERKennziffern")) {
        runStep(ElsterKennziffern, QString());
        return true;
    }
    if (prefix("convertProtokoll")) {
        runStep(ConvertProtokoll, QString());
        return true;
    }
    if (prefix("HelpSearchIndexTest")) {
        if (runStep(HelpSearchIndex, QString()) != 0) {
            // Its fatal errors end the run.
            m_fatalEnd = true;
            return false;
        }
        return true;
    }
    // -1: nothing was saved or reloaded, the loaded case stays.
    const int reloaded = runStep(SaveReload, QString());
    if (reloaded >= 0)
        loaded = reloaded != 0;
    return true;
}

// The single place that maps a step to its code. Only HelpSearchIndex and SaveReload give back a
// meaningful value; the other steps return 0, which therefore says nothing about their success.
// What arg holds depends on the step: a file path, a sub mode, a table name or nothing.
int RegressionRunner::runStep(Step step, const QString& arg)
{
    Vezave* v = activeVezave();
    switch (step) {
    case PaluJson:
        if (m_window)
            m_window->runPaluJsonTest(m_files);
        return 0;
    case Palu:
        if (m_window)
            m_window->runPaluTest(m_files);
        return 0;
    case ElsterFormularImport:
        if (m_window)
            m_window->runElsterFormularImportTest(m_files);
        return 0;
    case DueIntelligence:
        if (m_window)
            m_window->runDueIntelligenceTest(m_files, m_params);
        return 0;
    case ProtocolExport: protocolExport(arg); return 0;
    case CheckBeta:
        if (m_window)
            m_window->checkCaseAge(arg);
        return 0;
    case Verify: runVerifyExpressions(arg); return 0;
    case Gui: runGuiTest(m_window); return 0;
    case Print: runPrintTest(m_window, subMode()); return 0;
    case Formular: runFormularTestDriver(m_window, arg); return 0;
    case Calculation: calculationTest(); return 0;
    // These four differ only in test class, data area and options, so they share one method that
    // tells them apart by the step.
    case CalcGeht:
    case CalcPlausi:
    case EurUebernahme:
    case CalcGef: compareClassTest(step, arg); return 0;
    case CalcEue: {
        QOR::global::rs_setTestFlags(0);
        if (!QOR::Project::isModiActive(0x200))
            qor_logAssert("mainapp/venotest", __LINE__, QStringLiteral("QOR::Project::isModiActive( PROGRAM_MODE::EUE )"));
        KontoGlobal* konto = KontoGlobal::forCase(ProjektIndex::activeIndex());
        // The test object also accepts a null pointer here when the case has no books. The profit
        // comparison further down needs them and logs an error instead.
        KontTest test(konto ? konto->kont() : nullptr);
        QHash<QString, QVariant> options;
        logTry(QStringLiteral("compareDOMTreeEue"));
        test.run(m_window ? m_window->getFName(0) : m_case, 3, options);
        logTry(QStringLiteral("testCompGewinn"));
        if (Kont_* k = konto ? konto->kont() : nullptr)
            k->testCompGewinn();
        else
            rs_logError(QStringLiteral("testCompGewinn: Der Fall hat keine Bücher."));
        logTry(QStringLiteral("verifyBuchungen"));
        QOR::QorBuchungenGenerator::verifyBuchungen(QString(), QStringLiteral("eurVerbucht"));
        return 0;
    }
    case CsvImport: {
        QOR::global::rs_setTestFlags(0);
        // Declared before the test, which works with the raw pointer. Locals are destroyed in
        // reverse order, so the reader outlives the test.
        auto reader = std::make_unique<csvReader>(QString());
        csvImportTest test(reader.get());
        QHash<QString, QVariant> options;
        logTry(QStringLiteral("compare_CSV_Data"));
        test.run(QString(), 3, options);
        return 0;
    }
    case ConversionSave: conversionSave(); return 0;
    case ElsterKennziffern: elsterKennziffernTest(); return 0;
    case ConvertProtokoll:
        rs_logInfo(subMode());
        QOR::global::rs_setTestFlags(0);
        exportCaseProtocol(m_case);
        return 0;
    case HelpSearchIndex: return runHelpSearchIndexTest(m_window, m_params);
    case SaveReload: return saveAndReload();
    case OrvikWeb:
    case CalcVaSt:
    case VaStDelete: ioSubTest(step); return 0;
    case DefaultDump:
        // Sorting comes before the dump so that the order of the lines does not depend on the
        // order in which entries were created. Without an active tree m_dump stays empty.
        if (v) {
            v->sortLBAll();
            v->dump(m_dump, 1, 0);
        }
        return 0;
    case Consistency:
        if (v)
            v->invariantAll();
        return 0;
    case EueCheck:
        if (!QOR::Project::isModiActive(0x200))
            qor_logAssert("mainapp/venotest", __LINE__, QStringLiteral("QOR::Project::isModiActive( PROGRAM_MODE::EUE )"));
        if (KontoGlobal* konto = KontoGlobal::forCase(ProjektIndex::activeIndex()))
            if (Kont_* k = konto->kont())
                k->LoescheKnotenVorjahr();
        return 0;
    case Restore:
        // A queued call runs only when control is back in the event loop, so the dialog opens
        // after the case has been loaded completely. Qt has to copy the argument for that, which
        // is why its type is registered by name first.
        if (m_window) {
            qRegisterMetaType<NVOpenTyp>("NVOpenTyp");
            QMetaObject::invokeMethod(m_window, "nextDlg", Qt::QueuedConnection, Q_ARG(NVOpenTyp, NVOpenTyp(6)));
        }
        return 0;
    }
    return 0;
}

// ---- Protocol files and the conversion save -------------------------------------------------

void RegressionRunner::protocolExport(const QString& arg)
{
    // "<base name>\t<KIND[#path]>"
    writeProtokollFile(arg.section(QLatin1Char('\t'), 0, 0), arg.section(QLatin1Char('\t'), 1));
}

// Assert messages are suppressed during the save by the test flag, and the flags go back to 0
// afterwards. The outcome is logged in either case, with a different level for success and
// failure. A message box appears only when the save failed and there is no log file to show it.
void RegressionRunner::conversionSave()
{
    QOR::global::rs_setTestFlags(TESTFLAG_NO_ASSERT_MSG);
    const QString target = conversionTarget(m_case, rsCommonApplication::getCurrentFileExtensionWithPoint(nullptr, true));
    const bool saved = m_window && m_window->saveCaseTo(target);
    QOR::Logging::Logger* logger = QOR::Logging::LoggerFactory::instance().getLogger(QStringLiteral("Global"));
    makeLoggerStream(logger, QStringLiteral("Global"), saved ? 4 : 2).stream << "save       \"" << target << '"';
    if (!saved && !rs_isLogFile())
        QorServices::Message::message(m_window, QStringLiteral("Fehler beim Speichern."), target);
    QOR::global::rs_setTestFlags(0);
}

// ---- Comparison-class tests -------------------------------------------------------------------

void RegressionRunner::compareClassTest(Step step, const QString& name)
{
    Vezave* v = activeVezave();
    const QString caseFile = m_window ? m_window->getFName(0) : m_case;
    auto area = [v](const char* key) { return v ? v->child(QLatin1String(key)) : nullptr; };
    QHash<QString, QVariant> options;
    if (step == CalcGeht) {
        rs_logInfo(subMode());
        // The dot belongs to the keyword: "CalcGeht.Details" gives "detail", while plain
        // "CalcGeht" gives "compact".
        options.insert(QStringLiteral("modus"), subMode().contains(QLatin1String(".Details")) ? QStringLiteral("detail") : QStringLiteral("compact"));
        GehaltTest test(v ? v->Pl() : nullptr);
        logTry(QStringLiteral("compareDOMTreeGehalt"));
        test.run(caseFile, 3, options);
        return;
    }
    if (step == CalcPlausi) {
        // The navigation tree is brought up to date before the check runs on the case. ioSubTest
        // keeps the same order before its own check.
        if (rsDialogObserver* o = rsDialogObserver::getDialogObserver())
            o->updateNaviTree();
        rs_logInfo(subMode());
        const bool newFramework = rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("useNewDialogFramwork"), PrivateSection);
        options.insert(QStringLiteral("useNewFrameWork"), newFramework);
        options.insert(QStringLiteral("plausiModeFlags"), qlonglong(0x3ff801));
        options.insert(QStringLiteral("createEmptyList"), true);
        options.insert(QStringLiteral("createReferenceIfNotExists"), true);
        PlausiTest test(nullptr);
        logTry(QStringLiteral("compareDOMTreePlausi"));
        test.run(caseFile, 3, options);
        // The old framework needs a second pass for hints only. It reuses the same option table,
        // so the entries for empty lists and missing references still apply, and insert replaces
        // the flags of the first pass.
        if (!newFramework) {
            options.insert(QStringLiteral("useNewFrameWork"), false);
            options.insert(QStringLiteral("useOnlyHints"), true);
            options.insert(QStringLiteral("plausiModeFlags"), qlonglong(0x60001));
            logTry(QStringLiteral("compareDOMTreePlausi"));
            test.run(caseFile, 3, options);
        }
        return;
    }
    QOR::global::rs_setTestFlags(0);
    if (step == CalcGef) {
        // Returns without a log line when the mode is not active, so a case of another kind counts
        // neither as tested nor as an error.
        if (!QOR::Project::isModiActive(0x8))
            return;
        GefTest test(area("Gef_[M]"));
        logTry(QStringLiteral("compare_Gef_XML_Data"));
        test.run(caseFile, 3, options);
        return;
    }
    if (!QOR::Project::isModiActive(0x200))
        qor_logAssert("mainapp/venotest", __LINE__, QStringLiteral("QOR::Project::isModiActive( PROGRAM_MODE::EUE )"));
    // Cuts the common beginning of 15 characters: "EUR_Uebernahme_USTVA" becomes "USTVA", and the
    // sub-test name built from it is "USTVA_UEB". The names come from EurTakeovers, so a new entry
    // there must keep this beginning and needs a branch below.
    const QString sub = name.mid(int(qstrlen("EUR_Uebernahme_")));
    if (sub == QLatin1String("MOSS"))
        options.insert(QStringLiteral("MOSS_Test"), true);
    else if (sub == QLatin1String("ZM"))
        options.insert(QStringLiteral("ZM_Test"), true);
    options.insert(QStringLiteral("Sub_Test_Name"), (sub == QLatin1String("EUR") ? QStringLiteral("EUR") : sub) + QStringLiteral("_UEB"));
    logTry(name);
    if (sub == QLatin1String("EUR")) {
        KontoGlobal* konto = KontoGlobal::forCase(ProjektIndex::activeIndex());
        EurTest(konto ? konto->kont() : nullptr).run(caseFile, 3, options);
    } else if (sub == QLatin1String("MOSS") || sub == QLatin1String("ZM")) {
        VaTest(area("Va_[M]")).run(caseFile, 3, options);
    } else if (sub == QLatin1String("USTVA")) {
        UstVaTest(area("Va_[M]")).run(caseFile, 3, options);
    } else if (sub == QLatin1String("UST")) {
        UstTest(area("Ust_[M]")).run(caseFile, 3, options);
    } else if (sub == QLatin1String("GST")) {
        GstTest(area("Gst_[M]")).run(caseFile, 3, options);
    }
}

// ---- ELSTER code filling test ---------------------------------------------------------------

void RegressionRunner::elsterKennziffernTest()
{
    rs_logInfo(subMode());
    QOR::global::rs_setTestFlags(0);
    const QFileInfo fi(m_case);
    const QChar sep = QDir::separator();
    const QString folder = fi.absolutePath() + sep + QStringLiteral("ELSTERKennziffern");
    QDir().mkpath(folder);
    const QString copy = folder + sep + fi.fileName();
    // Clears the results of an earlier run, so the comparison cannot pick up an outdated
    // reference. For a case "a.x" the first file removed is
    // ELSTERKennziffern/Referenz/a.x.compact.xml.
    for (const char* suffix : {".compact.xml", ".detail.xml"}) {
        QFile::remove(folder + sep + QStringLiteral("Referenz") + sep + fi.fileName() + QLatin1String(suffix));
        QFile::remove(folder + sep + QOR_DevDirectories::getTestGenerationSubDir() + sep + fi.fileName() + QLatin1String(suffix));
    }
    QFile::remove(copy);
    const bool copied = QOR::WholeFileWriter::copy(fi.absoluteFilePath(), copy);
    QFile working(copy);
    // A copy of a read-only case can be read-only as well, and on Windows such a file cannot be
    // deleted. Write permission is therefore added before the final remove needs it.
    if (working.exists() && !(working.permissions() & QFileDevice::WriteOwner))
        working.setPermissions(working.permissions() | QFileDevice::WriteOwner);
    // Leaves before UseEDC is touched, so a failed copy does not change the option.
    if (!copied) {
        rs_logFatalError(QStringLiteral("Fehler beim Testen der ELSTERKennziffern-Befuellung fuer %1").arg(fi.absoluteFilePath()));
        return;
    }
    if (Vezave* v = activeVezave()) {
        // The second killAllEmpty follows UpdateAll so that entries left empty by the update are
        // covered as well. Sorting comes last, when the set of entries is settled. Both passes
        // then start from the same tree.
        v->killAllEmpty();
        v->UpdateAll();
        v->killAllEmpty();
        v->sortLBAll();
    }
    rsOptionsGlobal* options = rsOptionsGlobal::getInstance();
    const QFileInfo copyInfo(copy);
    // Both fillings compute the case; the first writes the reference, the second compares.
    const struct { int edc; const char* data; const char* calc; bool write; } passes[] = {
        {0, "Vezavedaten Altes Fuellen", "Vezaveberechnung Altes Fuellen", true},
        {1, "Vezavedaten ELSTERKennziffern-Befuellung", "Vezaveberechnung ELSTERKennziffern-Befuellung", false}};
    for (const auto& pass : passes) {
        options->updateOptionData(QStringLiteral("UseEDC"), PrivateSection, pass.edc);
        ZeigeVezave* zv = ProjektIndex::activeIndex().getVezaveberechnungPtr();
        if (!zv)
            continue;
        logTry(QLatin1String(pass.data));
        // Between the passes only an option changes, not the case data. The calculation is
        // therefore marked as needed each time, so that the second pass does not work with the
        // result of the first.
        zv->setBerechnungNoetig(true);
        TVezave* tv = zv->VezaveBerechnungAusFall(true);
        logTry(QLatin1String(pass.calc));
        if (tv)
            tv->VezaveberechnungAlleVeranlagungsarten(true);
        logTry(QLatin1String(pass.write ? "writeDOMTree" : "compareDOMTree"));
        if (tv && pass.write)
            tv->writeDOMTree(copyInfo, true, false, false, true, true);
        else if (tv)
            tv->compareDOMTree(copyInfo, false, false, true, false, false);
    }
    // The option ends at 0, so the cases that follow are calculated with the old filling again.
    options->updateOptionData(QStringLiteral("UseEDC"), PrivateSection, 0);
    QFile::remove(copy);
}

// ---- Input/output sub-tests ---------------------------------------------------------------

void RegressionRunner::ioSubTest(Step step)
{
    const QString path = m_case;
    if (step == VaStDelete) {
        runVaStDeleteTest(path, true);
        return;
    }
    const QFileInfo fi(path);
    if (!fi.exists())
        return;
    Vezave* v = activeVezave();
    if (step == OrvikWeb) {
        QStringList lines;
        Varlist::writeVarlistDatapath(lines, v, true, false, QStringLiteral("Root"), 0, 0, false, false, false);
        // The list goes beside the case file. Only the last extension is replaced: "a.b.x" gives
        // "a.b.txt".
        writeStringListFile(fi.absolutePath() + QDir::separator() + fi.completeBaseName() + QStringLiteral(".txt"), lines);
        return;
    }
    // calcVaSt
    const QString ref = referenceFolderOf(path, QStringLiteral("Referenz"));
    const QString gen = referenceFolderOf(path, QOR_DevDirectories::getTestGenerationSubDir());
    const bool create = rs_isSubTest(QStringLiteral("CreateReferenceIfNotExists"));
    const bool recreate = rs_isSubTest(QStringLiteral("ReCreateReference"));
    // The folders must exist before the comparisons write to them, and the retrieval must run
    // before the comparisons, because they examine the data it leaves in the tree.
    prepareReferenceFolders(path, QStringLiteral("Referenz"), QOR_DevDirectories::getTestGenerationSubDir());
    qorBelegabrufAssistent_::testCalcVaSt(fi.absolutePath());
    const struct { const char* suffix; unsigned long flags; } kinds[] = {
        {"_daten_beleg", Varlist::StatusBeleg}, {"_daten_benutzer", Varlist::StatusBenutzer}, {"_daten_intern", Varlist::StatusIntern}};
    // One comparison for each status flag, with a file of its own. A case "a.x" gives
    // "a_daten_beleg.txt" for the first kind, under the same name in the reference and in the
    // generated folder. Whether a missing reference is made or an existing one replaced depends on
    // the two sub-tests read above.
    for (const auto& k : kinds) {
        const QString name = fi.completeBaseName() + QLatin1String(k.suffix) + QStringLiteral(".txt");
        compareVarlistWithReference(activeVezave(), k.flags, ref + QDir::separator() + name, gen + QDir::separator() + name,
                                    create, recreate, false);
    }
    if (rsDialogObserver* o = rsDialogObserver::getDialogObserver())
        o->updateNaviTree();
    rs_logInfo(subMode());
    logTry(QStringLiteral("compareDOMTreeVaStPlausi"));
    // The case check after the retrieval, against its own reference (made when missing).
    QHash<QString, QVariant> options{{QStringLiteral("vastMode"), 4},
                                     {QStringLiteral("createEmptyList"), true},
                                     {QStringLiteral("createReferenceIfNotExists"), true}};
    PlausiTest(nullptr).run(m_window ? m_window->getFName(0) : path, 3, options);
}

// ---- Calculation test -----------------------------------------------------------------------

void RegressionRunner::calculationTest()
{
    const QString mode = subMode();
    rs_logInfo(mode);
    const QString caseName = m_window ? m_window->getFName(0) : m_case;
    const QFileInfo caseFile(caseName);
    const bool compare = mode.contains(QLatin1String("Compare"));
    const bool prepare = mode.contains(QLatin1String("Prepare"));
    const bool details = mode.contains(QLatin1String("Details"));
    const bool vorVorjahr = mode.contains(QLatin1String("VorVorjahr"));
    // "VorVorjahr" contains "Vorjahr", so the longer word has to be excluded here. Otherwise one
    // mode would select both years.
    const bool vorjahr = mode.contains(QLatin1String("Vorjahr")) && !vorVorjahr;
    const bool tax = mode.contains(QLatin1String("Tax"));
    const bool rueck = mode.contains(QLatin1String("Rueck"));
    const bool createRef = rs_isSubTest(QStringLiteral("CreateRefIfNotExists"));
    const bool incomeTax = QOR::Project::isModiActive(0x10037);
    ZeigeVezave* zv = ProjektIndex::activeIndex().getVezaveberechnungPtr();
    Vezave* v = activeVezave();

    if (vorjahr || vorVorjahr) {
        if (!incomeTax)
            return;
        logTry(QStringLiteral("Vorjahresdaten vorhanden"));
        TVezaveListe_* list = v ? v->TVezaveListe() : nullptr;
        if (!list) {
            rs_logError(QStringLiteral("(Vor-)Vorjahresberechnung: \"%1\" hat keine (Vor-)Vorjahresdatenliste!").arg(caseFile.filePath()));
            return;
        }
        // For a case of 2020 this gives 2019 with "Vorjahr" and 2018 with "VorVorjahr". A missing
        // list or a missing year is logged as an error, since the mode asked for that data
        // explicitly.
        const int year = QOR::global::GetGlobal()->getVezavejahr_4(0) - (vorjahr ? 1 : 2);
        TVezave* earlier = list->getJahr(year);
        if (!earlier) {
            rs_logError(QStringLiteral("(Vor-)Vorjahresberechnung: \"%1\" hat keine (Vor-)Vorjahresdaten!").arg(caseFile.filePath()));
            return;
        }
        if (prepare) {
            logTry(QStringLiteral("(Vor-)Vorjahresberechnung"));
            earlier->VezaveberechnungAlleVeranlagungsarten(true);
            logTry(QStringLiteral("writeDOMTree"));
            earlier->writeDOMTree(caseFile, true, false, false, false, false);
        }
        if (compare) {
            logTry(QStringLiteral("(Vor-)Vorjahresberechnung"));
            earlier->VezaveberechnungAlleVeranlagungsarten(true);
            logTry(QStringLiteral("compareDOMTree"));
            earlier->compareDOMTree(caseFile, details, tax, false, false, false);
        }
        return;
    }

    const QString casePath = caseFile.filePath();
    if (rs_isSubTest(QStringLiteral("ElsterBescheidabholung")))
        testElsterBescheidabholung(casePath);
    if (rs_isSubTest(QStringLiteral("ElsterEinspruch")))
        testElsterEinspruch(casePath);
    if (rs_isSubTest(QStringLiteral("ElsterBelegnachreichung")))
        testElsterBelegnachreichung(casePath);

    // Looks for retrieved data that a case in this test should not contain, and logs an error for
    // each find. Notices are kept per person and are checked for both. The certificates belong to
    // the case as a whole, so they are checked only in the first round and reported once.
    if (rueck && v) {
        const struct { const char* list; const char* text; } owners[] = {{"Bds0001_", "Mann"}, {"Bds0002_", "Frau"}};
        for (int i = 0; i < 2; ++i) {
            DatenBase* losst = v->child(QStringLiteral("Losst_[M]"));
            DatenBase* listElement = losst ? losst->child(QLatin1String(owners[i].list)) : nullptr;
            if (listElement) {
                ElsterBDSListe_ notices(listElement);
                if (!notices.GetListe()->isEmpty())
                    rs_logError(QStringLiteral("ELSTER-Bescheid (%1) vorhanden. Datei: \"%2\"")
                                    .arg(QLatin1String(owners[i].text), caseFile.filePath()));
            }
            if (i == 0) {
                const Prt_* prt = v->Prt();
                const qorVaStDaten vast = prt ? prt->getLastVaStData() : qorVaStDaten();
                const int n = vast.getBelegeList().size();
                if (!vast.isEmpty() && n > 0)
                    rs_logError(QStringLiteral("%1 ELSTER-VaSt-Bescheinigungen vorhanden. Datei: \"%2\"").arg(n).arg(caseFile.filePath()));
            }
        }
    }

    if (rs_isSubTest(QStringLiteral("ElsterCheckOhne")) || rs_isSubTest(QStringLiteral("ElsterCheckVersand"))
        || rs_isSubTest(QStringLiteral("ElsterCheckKXAVersand")))
        runElsterCheckSubTests(casePath);

    // Writing comes before comparing. Both mark the calculation as needed first, so each works on
    // a fresh result and not on one from an earlier step. Outside the income tax modes, or without
    // a calculation object, neither runs.
    if (prepare && incomeTax && zv) {
        logTry(QStringLiteral("writeDOMTree"));
        zv->setBerechnungNoetig(true);
        if (TVezave* tv = zv->VezaveBerechnungAusFall(true))
            tv->writeDOMTree(caseFile, true, false, false, false, false);
    }
    if (compare && incomeTax && zv) {
        if (QOR::Project::isModiActive(0x1)) {
            QOR::Pflichtbelege both(QorServices::BesitzerType(3));
            zv->setBerechnungNoetig(true);
            TVezave* current = zv->VezaveBerechnungAusFall(true);
            if (current && current->grunddaten().getBesondereVeranlagungMoeglich()) {
                QOR::Pflichtbelege first(QorServices::BesitzerType(1));
                QOR::Pflichtbelege second(QorServices::BesitzerType(2));
            }
        }
        logTry(QStringLiteral("compareDOMTree"));
        zv->setBerechnungNoetig(true);
        if (TVezave* tv = zv->VezaveBerechnungAusFall(true))
            tv->compareDOMTree(caseFile, details, tax, true, false, createRef);
    }
}

// ---- Save-and-reload test -------------------------------------------------------------------

int RegressionRunner::saveAndReload()
{
    QOR::global::rs_setTestFlags(0);
    // Only the part before the first dot names the folder: "abc.def" gives "abc". Its sub modes
    // thus share one output folder.
    const QString testName = (m_params ? m_params->getTestMode() : QString()).section(QLatin1Char('.'), 0, 0);
    // The writable home (it ends with a separator); the program's resource folder is no place
    // for test output.
    const QString home = QOR_ApplicationDirectories::getWriteableHomeDir();
    // mkdir creates one level only, so the home folder must already exist. If the test folder is
    // there already, the call fails without consequence.
    QDir().mkdir(home + testName);
    const QString outFolder = home + testName + QDir::separator();
    const QString variant = rs_isSubTest(QStringLiteral("64Bit")) ? QStringLiteral("64Bit")
                            : rs_isSubTest(QStringLiteral("32Bit")) ? QStringLiteral("32Bit") : QString();
    const QString p = m_case;
    QString target, baseName;
    if (!variant.isEmpty()) {
        // The 64-bit and 32-bit files are placed beside the case with a fixed suffix, and an older
        // one is removed first. The fixed name matters because the 32-bit run looks for the file
        // that a 64-bit run left there.
        QOR::global::rs_setTestFlags(TESTFLAG_NO_ASSERT_MSG);
        target = p + (variant == QLatin1String("64Bit") ? QStringLiteral("-64") : QStringLiteral("-32"));
        QFile::remove(target);
        baseName = QFileInfo(target).baseName();
    } else {
        // A path may mix both separators, so on Windows it is cut twice: "C:\x/a.z" first gives
        // "x/a.z" and then "a.z".
        QString last = p.section(QDir::separator(), -1);
        if (QDir::separator() != QLatin1Char('/'))
            last = last.section(QLatin1Char('/'), -1);
        const int dot = last.lastIndexOf(QLatin1Char('.'));
        baseName = dot >= 0 ? last.left(dot) : last;
        // Windows drops blanks at the end of a file name. A case "a .x" would then be saved under
        // a name other than the one checked later, so "a " becomes "a _".
        if (baseName.endsWith(QLatin1Char(' ')))
            baseName += QLatin1Char('_');
        target = outFolder + baseName;
    }
    if (QFileInfo::exists(target)) {
        QString attempt = target;
        bool free = false;
        for (int n = 1; n <= 49 && !free; ++n) {
            // The number is added to the previous attempt, not to the original name: after "a"
            // come "a1", "a12" and "a123". The search ends at the first free name or after 49
            // attempts.
            attempt += QString::number(n);
            free = !QFileInfo::exists(attempt);
        }
        if (!free) {
            rs_logFatalError(QStringLiteral("Datei existiert schon %1").arg(target));
            return -1;
        }
        target = attempt;
    }
    rs_logInfo(QStringLiteral("Speichern von %1").arg(target));
    logTry(QStringLiteral("Speichern"));
    // A failed save is logged but does not stop the test. The load below then shows whether a
    // usable file exists, and its result is what the caller gets.
    if (!m_window || !m_window->saveCaseTo(target))
        rs_logError(QStringLiteral("Fehler beim Speichern von %1").arg(target));
    logTry(QStringLiteral("Laden(2)"));
    const int loaded = openCase(target, m_params && m_params->isIOConvert() != 0);
    logTry(QStringLiteral("DB-Baum Konsistent(2)"));
    QStringList second;
    if (Vezave* v = activeVezave()) {
        // The reloaded tree is checked as it came from the file, before the clean-up and the
        // update change it. The dump follows last, so it shows the settled state.
        v->invariantAll();
        v->killAllEmpty();
        v->UpdateAll();
        v->killAllEmpty();
        v->dump(second, 1, 0);
    }
    if (variant.isEmpty()) {
        // The copy is deleted only when no error has been logged, so after a failure the file is
        // still there for inspection. The suffixed files are kept in any case, because the size
        // comparison needs them.
        if (!rs_isAnyError() && QFileInfo::exists(target) && !QFile::remove(target))
            rs_logWarning(QStringLiteral("Löschen der Datei (%1) schlägt fehl!").arg(target));
    } else if (variant == QLatin1String("32Bit")) {
        const QFileInfo f64(p + QStringLiteral("-64")), f32(target);
        // Compares sizes only when both files exist, so a 32-bit run without an earlier 64-bit run
        // reports nothing. The difference is signed: 1000 against 960 bytes gives 40, the other
        // way round -40.
        if (f64.exists() && f32.exists() && f64.size() != f32.size())
            rs_logError(QStringLiteral("Größe der 64-Bit- und 32-Bit-Datei unterscheidet sich um %1 Byte(s) ! %2 = %3 zu %4 = %5")
                            .arg(qint64(f64.size() - f32.size()))
                            .arg(f64.filePath())
                            .arg(f64.size())
                            .arg(target)
                            .arg(f32.size()));
    }
    // A result of -1 is logged as a warning, any other difference as an error. In both cases the
    // dump from before saving goes to _TREE_A and the one after loading to _TREE_B under the same
    // file name, so the two can be set side by side.
    const int cmp = QOR::global::cmpStringSlist(m_dump, second);
    if (cmp != 0) {
        const QString diff = QOR::global::diffStringSlist(m_dump, second).join(QLatin1Char('\n'));
        const QString treeA = outFolder + QStringLiteral("_TREE_A") + QDir::separator() + baseName;
        const QString treeB = outFolder + QStringLiteral("_TREE_B") + QDir::separator() + baseName;
        QDir().mkdir(outFolder + QStringLiteral("_TREE_A"));
        QDir().mkdir(outFolder + QStringLiteral("_TREE_B"));
        const QString text = QStringLiteral("Nach Speichern-Laden unterschiedlicher Datenbaum siehe (%1,%2))\n%3 ").arg(treeA, treeB, diff);
        if (cmp == -1)
            rs_logWarning(text);
        else
            rs_logError(text);
        writeStringListFile(treeA, m_dump);
        writeStringListFile(treeB, second);
    }
    return loaded;
}

// ---- Main window -----------------------------------------------------------------------------

int rsDroMainWindow::runRegressionTest(QStringList& files, rsCommonMainWindow* window, VenoIni* ini,
                                       TellumarParameter* parameters)
{
    // The cast gives null for a window of another class or for none, and this window then takes
    // its place. The runner lives only for this call, while the file list goes back to the caller.
    auto* main = qobject_cast<rsDroMainWindow*>(window);
    RegressionRunner runner(main ? main : this, ini, parameters);
    return runner.run(files);
}

// An id other than 0 is passed on to the deferred check and nothing is refreshed here. With 0 the
// navigation tree is updated at once, and the toolbar too unless the program is in form entry.
void rsDroMainWindow::doCheckGuiAfterClose(int id, int word, bool flag)
{
    Q_UNUSED(word)
    Q_UNUSED(flag)
    if (id != 0) {
        checkGuiAfterCloseDeferred(id, word, flag);
        return;
    }
    updateNaviTree();
    if (!QOR::global::rs_isFormularerfassung())
        updateToolbar();
}
