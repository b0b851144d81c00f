/*
 * Builds the main window under different settings and checks what its construction, its reactions
 * to signals, a desktop rebuild and its destruction do. The settings that construction depends on,
 * such as the test-run flag and the UXB mode, must be set before the window is created, because
 * they take effect in its constructor. Where a step can be seen only in the log, the log is
 * cleared just before it so that older lines do not count. The settings and observers are shared
 * by the whole process, which is why cleanup() resets them.
 */
#include "mainapp/rsdromainwindow.h"
#include "mainapp/window/viewcontroller.h"
#include "kcore20/options/rsoptionobserver.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/tellumarparameter.h"
#include "kgui20/help/newsmanager.h"
#include "kgui20/dataview/rsdialogobserver.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/mainwindow/rsupdateinfo.h"
#include "kimp20/rsuxbimport.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QSettings>
#include <QShortcut>
#include <QSignalSpy>
#include "kgui20/wizards/qorbelegabrufassistent.h"
#include "QorSdkGui/font.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kgui20/dialogs/varlisthtmldlg.h"
#include <QtTest>

namespace {
// Counts lines that equal the text in full; a line that merely contains it does not count.
int countLog(const QString& text) { return testkit::logLines().count(text); }
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // QtTest calls cleanup() after every test row, even a failed one, so settings restored
        // here cannot leak into the next row.
        rs_setAnyTest(false);
        QOR::global::rs_setTestFlags(0);
        rs_getTellumarParameterPtr()->setUXBMode(0);
        // An empty text means that binding succeeds.
        rsUxbImport::instance()->setBindFailure(QString());
        rsUxbImport::instance()->unbind();
    }

    void construction_data()
    {
        QTest::addColumn<bool>("testRun");
        QTest::newRow("test run: init") << true;
        QTest::newRow("ordinary run: mode state reset") << false;
    }

    void construction()
    {
        QFETCH(bool, testRun);
        testkit::TempHome home;
        // Set ahead of the window, whose constructor decides by it whether init() runs.
        rs_setAnyTest(testRun);
        rsDroMainWindow w;
        QCOMPARE(w.objectName(), QStringLiteral("rsDroMainWindow"));
        QCOMPARE(countLog(QStringLiteral("rsDroMainWindow::init()")), testRun ? 1 : 0);
        QVERIFY(dynamic_cast<ViewController*>(w.getViewController()));
        // A test run's set-up builds the navigation view, hidden until the desktop shows it.
        QCOMPARE(w.getMainNaviView() != nullptr, testRun);
        if (testRun)
            QVERIFY(w.getMainNaviView()->isHidden());
        QCOMPARE(w.selectedModi(), 0ul);

        QOR::NewsManager* news = w.newsManager();
        QVERIFY(news);
        QCOMPARE(QOR::GlobalNewsManager::manager(), news);
        // As a child of the window the manager is deleted with it; destructionOrder() checks that
        // the global pointer is cleared too.
        QCOMPARE(news->parent(), &w);
        QVERIFY(news->localFile().endsWith(QStringLiteral("/vezavenewsfeed.xml")));

        QSet<QString> keys;
        for (QShortcut* s : w.findChildren<QShortcut*>()) {
            const QString key = s->key().toString(QKeySequence::PortableText);
            // The variable lists over every window; the font size over the main window's own.
            QCOMPARE(s->context(), key.startsWith(QLatin1String("Ctrl+Alt+")) ? Qt::ApplicationShortcut : Qt::WindowShortcut);
            keys.insert(key);
        }
        // Compared as a whole set, so a missing shortcut fails as well as an additional one.
        QCOMPARE(keys, (QSet<QString>{QStringLiteral("Ctrl+Alt+S"), QStringLiteral("Ctrl+Alt+P"), QStringLiteral("Ctrl++"),
                                      QStringLiteral("Ctrl+="), QStringLiteral("Ctrl+-"), QStringLiteral("Ctrl+0")}));
        QCOMPARE(w.windowTitle(), QStringLiteral(" Tellumar 2020"));
    }

    void connectionsExistOnce()
    {
        testkit::TempHome home;
        {
            // An earlier window is built and destroyed first. The observers outlive it, so this
            // shows that its end does not disturb the connections of the next one.
            rsDroMainWindow first;
        }
        rsDroMainWindow w;
        QorPlatformApi::LogSink::clear();
        emit rsOptionsGlobal::getOptionObserver()->fontSizeChanged(2);
        QCOMPARE(QOR::Font::instance()->fontDelta(), 2);
        QCOMPARE(w.fontSizeChanges(), 1);   // one connection: one change
        // The font change belongs to the process, not to this window, so it is taken back here.
        QOR::Font::instance()->setFontDelta(0);
        qorBelegabrufAssistent::clearShown();
        // Without filing records there is nothing to show.
        emit rsDialogObserver::getDialogObserver()->showVastBelege({QStringLiteral("B1")});
        QVERIFY(qorBelegabrufAssistent::shownAll().isEmpty());
        QVERIFY(testkit::asserts().contains(QStringLiteral("GetVezavePtr() oder GetVezavePtr()->Prt() sind NULL")));
        // Passing true creates the records the assert above found missing, so the same signal now
        // has something to show.
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->Prt(true);
        emit rsDialogObserver::getDialogObserver()->showVastBelege({QStringLiteral("B1"), QStringLiteral("B2")});
        // One signal with two names opens one assistant holding both, not one for each name.
        QCOMPARE(qorBelegabrufAssistent::shownAll().size(), 1);
        QCOMPARE(qorBelegabrufAssistent::shownAll().first().names, (QStringList{"B1", "B2"}));
    }

    void developerShortcutsNeedTestFlags()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        QorPlatformApi::LogSink::clear();
        w.showVezaveberechnungVarListDlg();
        w.showGetVezavePtrVarListDlg();
        // With the test flags at 0 both calls return without even a log line.
        QVERIFY(testkit::logLines().isEmpty());
        QOR::global::rs_setTestFlags(0x4);
        const bool anyTest = rs_isAnyTest();
        // Set only after construction, so the window itself was built as in an ordinary run.
        rs_setAnyTest(true);
        testkit::InteractionScript script;
        // Each opens the older variable-list dialog in place of the one before.
        w.showVezaveberechnungVarListDlg();
        w.showGetVezavePtrVarListDlg();
        // deleteLater() takes effect only when its event is handled, and no event loop runs here.
        // Without this call the replaced first dialog would still be among the children and the
        // count would be 2.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w.findChildren<VarlistHtmlDlg*>().size(), 1);
        QVERIFY(w.findChildren<VarlistHtmlDlg*>().first()->html().contains(QStringLiteral("<h3>GetVezavePtr</h3>")));
        QVERIFY(script.asked().isEmpty());
        rs_setAnyTest(anyTest);
        QOR::global::rs_setTestFlags(0);
    }

    void destructionOrder()
    {
        testkit::TempHome home;
        auto* w = new rsDroMainWindow;
        // A QPointer turns null when its object is destroyed, so it can be asked after the window
        // is gone.
        QPointer<QOR::NewsManager> news = w->newsManager();
        QorPlatformApi::LogSink::clear();
        delete w;
        QStringList lines;
        // Other lines may be logged during destruction, so only the destructor's own steps and the
        // saving of the settings are kept for comparison.
        for (const QString& l : testkit::logLines())
            if (l.startsWith(QLatin1String("rsDroMainWindow Destructor")) || l.startsWith(QLatin1String("rs_getCommonApplication")))
                lines << l;
        // The settings are saved between steps 2 and 3; moving the save within the destructor
        // breaks this order.
        QCOMPARE(lines, (QStringList{"rsDroMainWindow Destructor", "rsDroMainWindow Destructor1", "rsDroMainWindow Destructor2",
                                     "rs_getCommonApplication()->saveSettings();", "rsDroMainWindow Destructor3",
                                     "rsDroMainWindow Destructor4", "rsDroMainWindow Destructor5"}));
        QVERIFY(!QOR::GlobalNewsManager::manager());
        QVERIFY(news.isNull());
    }

    void associationLink_data()
    {
        QTest::addColumn<QString>("bindFailure");
        QTest::addColumn<QString>("doPatch");
        QTest::addColumn<bool>("exitSignal");
        QTest::newRow("connected, no patch pending") << "" << "" << true;
        QTest::newRow("connected, other patch") << "" << "KERNEL" << true;
        // The value is a comma-separated list, and the exit signal is held back only if UXB is one
        // of its entries; KERNEL alone does not stop it.
        QTest::newRow("connected, UXB patch pending") << "" << "KERNEL,UXB" << false;
        QTest::newRow("bind fails") << "Plattform nicht erreichbar" << "" << false;
    }

    void associationLink()
    {
        QFETCH(QString, bindFailure);
        QFETCH(QString, doPatch);
        QFETCH(bool, exitSignal);
        testkit::TempHome home;
        testkit::InteractionScript script;
        // Meant for the error box, which appears only in the row where binding fails; otherwise
        // the answer stays unused.
        script.answerButton(0);
        rs_getTellumarParameterPtr()->setUXBMode(1);
        rsUxbImport::instance()->setBindFailure(bindFailure);
        {
            // QSettings writes its changes at the latest when it is destroyed, so the enclosing
            // block ends before the window is created and the file is complete by then.
            QSettings patch(rsUpdateInfo::getPatchIni(), QSettings::IniFormat);
            patch.setValue(QStringLiteral("QOR-Patch/DoPatch"), doPatch);
        }
        auto* w = new rsDroMainWindow;
        QCOMPARE(w->property("uxbmode").toInt(), 1);
        QCOMPARE(w->property("uxbconnect").toBool(), bindFailure.isEmpty());
        if (bindFailure.isEmpty()) {
            QCOMPARE(script.asked().size(), 0);
        } else {
            QCOMPARE(script.asked().size(), 1);
            QCOMPARE(script.last().title, QStringLiteral("Fehler"));
            QCOMPARE(script.last().text, QString::fromUtf8("Der Datenaustausch mit UXB konnte nicht durchgeführt werden auf "
                                                            "Grund folgenden Fehlers:\n")
                                             + bindFailure);
        }
        // Attached before the delete, because the signal is sent during destruction. The spy keeps
        // copies of the arguments, so they can be read when the window no longer exists.
        QSignalSpy spy(w, &rsCommonMainWindow::signal_UXB_TAXPROGRAM_EXIT);
        delete w;
        QCOMPARE(spy.count(), exitSignal ? 1 : 0);
        if (exitSignal)
            QCOMPARE(spy.first(), (QList<QVariant>{0, 0}));
    }

    void commandEvent_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("1314") << 1314;
        QTest::newRow("0") << 0;
        // All 16 bits are set, so the ID would come back as -1 if it passed through a signed
        // 16-bit number.
        QTest::newRow("65535 (no sign)") << 65535;
    }

    void commandEvent()
    {
        QFETCH(int, id);
        QObject target;
        rsCommandEvt e(&target, static_cast<QorCommandID>(id));
        // Qt leaves the event types from 1000 upwards to applications, and this one is the second
        // of them.
        QCOMPARE(int(e.type()), 1001);
        QCOMPARE(e.message(), 273u);
        QCOMPARE(e.wParam(), quintptr(id));
        QCOMPARE(e.lParam(), qintptr(0));
        QCOMPARE(e.extraWord(), quintptr(0));
        QCOMPARE(e.target(), &target);
        QCOMPARE(int(e.getCommandId()), id);
        QCOMPARE(e.m_LParamType, int(rsCommandEvt::HAS_NUMERIC_VALUE));
        QCOMPARE(int(e.flagByte()), 0);
        QVERIFY(!e.hasStringValue());
        // Cleared so that the single assert counted below can only come from getStringValue(),
        // which gives an empty string for an event holding a number.
        QorPlatformApi::LogSink::clear();
        QCOMPARE(e.getStringValue(), QString());
        QCOMPARE(testkit::asserts().size(), 1);
        QVERIFY(testkit::asserts().first().contains(QStringLiteral("Kein Stringwert gesetzt.")));
    }

    void afterRebuildDesktop_data()
    {
        QTest::addColumn<bool>("formularerfassung2");
        QTest::newRow("navigation tree kept") << true;
        QTest::newRow("navigation rebuilt") << false;
    }

    void afterRebuildDesktop()
    {
        QFETCH(bool, formularerfassung2);
        testkit::TempHome home;
        if (formularerfassung2)
            rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("Formularerfassung2"), QString(), 0);
        rsDroMainWindow w;
        w.setRebuildCounter(3);
        // A viewer other than the default, so that the return to 0 shows as a change.
        w.getViewController()->selectViewer(5);
        w.afterRebuildDesktop();
        // Exactly one of the two counters moves: the kept tree is updated, otherwise the
        // navigation is rebuilt.
        QCOMPARE(w.naviUpdates(), formularerfassung2 ? 1 : 0);
        QCOMPARE(w.naviRebuilds(), formularerfassung2 ? 0 : 1);
        QCOMPARE(w.rebuildCounter(), 0);
        QCOMPARE(w.getViewController()->currentViewer(), 0);   // the default viewer
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt(QStringLiteral("EurDefaultDlgBereit"), QStringLiteral("Private")), 1);

        // Without any viewer the viewer steps are skipped.
        w.getViewController()->reset();
        w.afterRebuildDesktop();
        // -2 stands for no viewer, and the rebuild must leave it there instead of selecting the
        // default.
        QCOMPARE(w.getViewController()->currentViewer(), -2);
        w.deleteViewController();
        // With the controller deleted as well, the call has to get through without one and must
        // not create a new one.
        w.afterRebuildDesktop();
        QVERIFY(!w.getViewController());
    }

    void viewControllerFormEntry()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        // Form entry exists only with its option.
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("Formularerfassung2"), QString(), 1);
        rsCommandEvt form(&w, 3019);
        // The return value tells whether the command was handled: 3019 gives 1 and switches to
        // viewer 19, while 3020 gives 0.
        QCOMPARE(w.getViewController()->command(&form), 1L);
        QCOMPARE(w.getViewController()->currentViewer(), 19);
        rsCommandEvt other(&w, 3020);
        QCOMPARE(w.getViewController()->command(&other), 0L);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
