// The unit-test run of the test mode: the run header in the test log, the one unit test the
// test mode names, and a protocol of the case as a section of the log.
#include "mainapp/testmode/venotest.h"
#include "mainapp/rsdromainwindow.h"
#include "QorSdkGui/font.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/globalinst.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/options/venoini.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/elster/qorericdatacontainer.h"
#include "qorplatformapi512/faulttranslator.h"
#include "qorplatformapi512/rsunittestbase.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include <QApplication>
#include <QDesktopWidget>
#include <QScreen>
#include <QTextStream>

// Writes the facts of a test run to the log, runs the one test that the parameters name, and then,
// if asked, adds a protocol of the case. The order counts: the header is logged before the test
// starts, so it is there even if the test ends the program, and the protocol comes last, so it
// shows the case as the test left it. Two further tests are static objects that carry their texts
// from construction and do their work only in execute.
void triggerCrash() { rs_raiseFault(RS_FAULT_ACCESS_VIOLATION); }

// Returns 0 only when params is null, and 1 otherwise, even for a mode that no branch knows. The
// value therefore says that the run got to its end, not that the test passed.
int rsDroMainWindow::writeTestRunHeader(TellumarParameter* params)
{
    if (!params) {
        qor_logAssert("mainapp/venotest", __LINE__, QStringLiteral("params"));
        return 0;
    }
    const QString mode = params->getTestMode();
    const QString subMode = params->getTestSubMode();
    rs_logInfo(mode);
    const GlobalInst* global = QOR::global::GetGlobal();
    rs_logInfo(QStringLiteral("info       Programm: ") + global->getProgrammname());
    const FileVersionInfo version = global->exeFileVersionData();
    if (version.isValid())
        rs_logInfo(QStringLiteral("info       Version:  %1 %2").arg(version.getVersionInfo(), version.getReleaseInfo()));
    // The preprocessor fills in date and time when this source is compiled, so the value stays the
    // same if only other sources are rebuilt.
    rs_logInfo(QStringLiteral("info       Compiled: ") + QStringLiteral(__DATE__ " " __TIME__));

    // A default QRect has right = left - 1 and bottom = top - 1. It therefore fails the test below
    // and leads to the "konnte nicht ermittelt werden" line unless a geometry is filled in.
    QRect screen;
    bool haveDesktop = QApplication::desktop() != nullptr;
    if (haveDesktop) {
        QDesktopWidget* desktop = QApplication::desktop();
        // A modal dialog comes before the active window, and -1 asks for the default screen when
        // the program has neither.
        if (QWidget* w = QApplication::activeModalWidget())
            screen = desktop->screenGeometry(w);
        else if (QWidget* w2 = QApplication::activeWindow())
            screen = desktop->screenGeometry(w2);
        else
            screen = desktop->screenGeometry(-1);
    }
    // right() and bottom() of a QRect are the last pixels inside it, hence the + 1: left 0 and
    // right 1919 give a width of 1920, logged as 1920x1080+0+0 on such a screen.
    if (haveDesktop && screen.left() <= screen.right() && screen.top() <= screen.bottom())
        rs_logInfo(QStringLiteral("info       Desktop-Auflösung: %1x%2+%3+%4")
                       .arg(screen.right() - screen.left() + 1)
                       .arg(screen.bottom() - screen.top() + 1)
                       .arg(screen.left())
                       .arg(screen.top()));
    else
        rs_logInfo(QStringLiteral("info       Desktop-Aufloesung: konnte nicht ermittelt werden"));
    rs_logInfo(QStringLiteral("info       DefaultFont: %1").arg(QOR::Font::normal(3).toString()));

    const quint32 flags = quint32(QOR::global::rs_getTestFlags());
    rs_logInfo(QStringLiteral("info       Testflags: %1 (hexadezimal 0x%2)").arg(flags).arg(flags, 0, 16));
    // One line for each set bit. The lower 16 bits appear as their value, the upper ones as a
    // power: bit 3 gives "TESTFLAG 8", while 0x20000 gives "TESTFLAG 2^17". The 1 is shifted as an
    // unsigned number so that bit 31 stays well defined.
    for (int i = 0; i < 32; ++i) {
        if (!(quint32(QOR::global::rs_getTestFlags()) & (quint32(1) << i)))
            continue;
        if (i < 16)
            rs_logInfo(QStringLiteral("                        TESTFLAG %1 ist aktiv").arg(quint32(1) << i));
        else
            rs_logInfo(QStringLiteral("                        TESTFLAG 2^%1 ist aktiv").arg(i));
    }
    rs_logInfo(QStringLiteral("info       Cmd-Line: %1").arg(params->getCommandLine()));
    if (VenoIni::getDefaultModeRegistry())
        rs_logInfo(QStringLiteral("info       Ini-Datei: lokale Windows Registry"));
    else
        rs_logInfo(QStringLiteral("info       Ini-Datei: %1").arg(VenoIni::getDefaultIniPath(QString())));

    // The translator is this thread's for the named test only; the one before comes back.
    const rsFaultTranslator previous = rs_setFaultTranslator(trans_func);
    if (params->isTestMode(QStringLiteral("DATENBASETEST"))) {
        rs_logInfo(QStringLiteral("DATENBASETEST: ") + mode + QLatin1Char(' ') + subMode);
        // The new project is set up before the Vezave is fetched, so the test works on the fresh
        // case and not on one that was open before.
        rs_neuesProjekt(ProjektIndex::activeIndex());
        rs_setTestModeTestId(QStringLiteral("T6000"));
        rs_logInfo(QStringLiteral("try %1").arg(QStringLiteral("DatenBaseTest")));
        if (Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex()))
            v->testAll_debug(subMode);
    } else if (params->isTestMode(QStringLiteral("HELPTEST"))) {
        rs_setTestModeTestId(QStringLiteral("T7500"));
        rs_logInfo(QStringLiteral("try %1").arg(QStringLiteral("HelpTest")));
        checkHelpDll(subMode);
    } else if (params->isTestMode(QStringLiteral("CRASH"))) {
        // Raised while trans_func is the thread's fault translator, so the fault passes through
        // the handler set above.
        rs_logInfo(QStringLiteral("try %1").arg(QStringLiteral("CrashTest")));
        triggerCrash();
    } else {
        const QString text = QStringLiteral("Test: %1 ist nicht implementiert! tests.conf prüfen!").arg(mode);
        qor_logAssert("mainapp/venotest", __LINE__, text);
        // The tester reads the test log, not the assertion log; a name a unit test of the test
        // modes answers to is known.
        if (rsUnitTestBase::findTestsByMode(mode).isEmpty())
            rs_logWarning(text);
    }
    rs_setFaultTranslator(previous);

    if (rs_isSubTest(QStringLiteral("export_"))) {
        const QString kind = rs_getSubTest(QStringLiteral("export_"));
        QString text;
        {
            QTextStream out(&text, QIODevice::WriteOnly);
            writeProtokollByKind(out, kind);
        }
        // The section heading is written even when the export gave no text, so the log shows that
        // the protocol was asked for and came out empty.
        rs_logSection(kind.toUpper());
        if (!text.isEmpty())
            rs_logInfo(text);
    }
    rs_logInfo(QStringLiteral("Test Runtest ende"));
    return 1;
}

// ---- Unit tests of the test module -------------------------------------------------------

namespace {
// The ELSTER data container's own self-test as a unit test of the test modes (T6000).
class ERiCDataContainerTest : public rsUnitTestBase
{
public:
    ERiCDataContainerTest()
    {
        setTexts(QStringLiteral("ERiCDataContainerTest"), QString(), QStringLiteral("mainapp/venotest"), QStringLiteral("T6000"));
    }
    void execute(int arg) override
    {
        Q_UNUSED(arg)
        rs_logInfo(QStringLiteral("try %1").arg(QStringLiteral("qorERiCDataContainerUnitTest")));
        // A new container for each run, so no state is carried over from an earlier execute.
        qorERiCDataContainer container;
        container.unittest();
    }
};
// Constructed during static initialisation, before main and thus before a QApplication exists. The
// constructor may therefore only set texts; anything that needs the running program belongs in
// execute.
ERiCDataContainerTest g_ericDataContainerTest;

// The export of the sample letters and videos as a unit test of the test modes (T7600).
class EXPORTMBVD : public rsUnitTestBase
{
public:
    EXPORTMBVD()
    {
        setTexts(QStringLiteral("EXPORTMBVD"), QString(), QStringLiteral("mainapp/venotest"), QStringLiteral("T7600"));
    }
    void execute(int arg) override
    {
        Q_UNUSED(arg)
        rs_logInfo(QStringLiteral("try %1").arg(QStringLiteral("EXPORTMBVD")));
        rsCommonApplication* app = rsCommonApplication::instance();
        // Without an application object, or with a main widget of another class, nothing is
        // exported; only the "try" line above is then in the log.
        if (auto* w = app ? qobject_cast<rsDroMainWindow*>(app->commonMainWidget()) : nullptr)
            w->exportMBVD();
    }
};
EXPORTMBVD g_exportMbvdTest;
} // namespace
