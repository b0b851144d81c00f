// The info center's panels by edition line, program mode and client or association mode.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/tellumarparameter.h"
#include "kgui20/bookings/bookingstarter.h"
#include "kgui20/help/infocenter.h"
#include "kgui20/help/rsvideobrowser.h"
#include "kgui20/help/venohelp.h"
#include "qorplatformapi512/testflags.h"
#include "services/finance/accountview/accountview.h"
#include "services/taxslider/core/taxsliderwidget.h"
#include "testkit/testkit.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QRadioButton>
#include "qorplatformapi512/folders.h"
#include <QDir>
#include <QtTest>

// A named type for the panel lists, declared to the meta type system because test columns keep
// their values as variants and QFETCH reads them back by type.
typedef QVector<int> Types;
Q_DECLARE_METATYPE(Types)

class TestInfocenter : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;

private slots:
    void initTestCase() { rs_setAnyTest(true); }
    void init()
    {
        m_home.reset(new testkit::TempHome);
        rs_neuesProjekt(ProjektIndex::activeIndex());
    }
    // Edition, client mode and association mode are global and would leak into the next test. The
    // program modes are not put back here, so a test that depends on them sets its own.
    void cleanup()
    {
        rs_getTellumarParameterPtr()->setUXBMode(0);
        rs_getTellumarParameterPtr()->setMVMode(0);
        QOR::global::GetGlobal()->setProgramId(QStringLiteral("KQ_TELLUMAR"));
        m_home.reset();
    }

    // Panels are identified by number, listed from top to bottom per area. The checks below tie
    // some numbers to classes: 6 is the chart of accounts, 7 the booking starter, 10 the gauge
    // frame of the second line and 13 the tax slider.
    void layouts_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("uxb");
        QTest::addColumn<int>("mv");
        QTest::addColumn<Types>("upper");
        QTest::addColumn<Types>("center");
        QTest::addColumn<Types>("lower");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<bool>("autoHide");
        QTest::addColumn<bool>("tachoVisible");   // second line: the frame's gauge

        // No help video is installed here: the videos panel (12) is left out.
        QTest::newRow("first line, income tax") << "KQ_TELLUMAR" << 0x1 << 0 << 0 << Types{9, 8} << Types{13, 2}
                                                << Types{11, 7} << QStringList{"Hilfe"} << true << false;
        // The chart of accounts is no panel of the three areas but a tab of its own, so it appears
        // in the tab list and not among the numbers.
        QTest::newRow("first line, EÜR: gauge, no slider, chart of accounts")
            << "KQ_TELLUMAR" << 0x200 << 0 << 0 << Types{9, 8} << Types{2} << Types{11, 7}
            << QStringList{"Hilfe", "Kontenplan"} << true << false;
        // Panel 9 drops out of the upper area here. There is still a single tab, but auto-hide is
        // off, so its bar stays visible.
        QTest::newRow("first line, logbook: no gauge, tab bar shows") << "KQ_TELLUMAR" << 0x4000000 << 0 << 0 << Types{8}
                                                                      << Types{2} << Types{11, 7} << QStringList{"Hilfe"}
                                                                      << false << false;
        // The client mode leaves the panels as they are and just adds the tab "Mandant".
        QTest::newRow("first line, client editor") << "KQ_TELLUMAR" << 0x1 << 0 << 1 << Types{9, 8} << Types{13, 2}
                                                   << Types{11, 7} << QStringList{"Hilfe", "Mandant"} << true << false;
        QTest::newRow("second line, income tax") << "VQ_TELLUMAR" << 0x1 << 0 << 0 << Types{} << Types{2} << Types{8, 7, 10}
                                                 << QStringList{"Eingabehilfe"} << false << true;
        // The second line keeps panel 10 even in the logbook and hides the gauge inside it,
        // whereas the first line leaves its gauge panel out.
        QTest::newRow("second line, logbook: gauge hidden") << "VQ_TELLUMAR" << 0x4000000 << 0 << 0 << Types{} << Types{2}
                                                            << Types{8, 7, 10} << QStringList{"Eingabehilfe"} << false
                                                            << false;
        // Tabs add up in a fixed order: help, then the chart of accounts for the mode, then
        // "Mitglied" for the association mode.
        QTest::newRow("second line, EÜR, association mode")
            << "VQ_TELLUMAR" << 0x200 << 1 << 0 << Types{} << Types{2} << Types{8, 7, 10}
            << QStringList{"Eingabehilfe", "Kontenplan", "Mitglied"} << false << true;
    }
    void layouts()
    {
        QFETCH(QString, program);
        QFETCH(int, mode);
        QFETCH(int, uxb);
        QFETCH(int, mv);
        QFETCH(Types, upper);
        QFETCH(Types, center);
        QFETCH(Types, lower);
        QFETCH(QStringList, tabs);
        QFETCH(bool, autoHide);
        QFETCH(bool, tachoVisible);
        // Edition, modes and parameters are set before the window exists, since the layout is
        // chosen from them when the info center is filled.
        QOR::global::GetGlobal()->setProgramId(program);
        QOR::Project::setAvailableModi(ulong(mode));
        QOR::Project::setCurrentModi(ulong(mode));
        rs_getTellumarParameterPtr()->setUXBMode(uxb);
        rs_getTellumarParameterPtr()->setMVMode(mv);

        rsDroMainWindow w;
        // Created after the window and therefore destroyed before it. The window is not shown; the
        // slot is called directly, so the layout is tested without the show logic.
        QOR::Infocenter ic;
        w.slotInitInfocenter(&ic);
        QCOMPARE(ic.upperTypes(), upper);
        QCOMPARE(ic.centerTypes(), center);
        QCOMPARE(ic.lowerTypes(), lower);
        QCOMPARE(ic.tabTitles(), tabs);
        // The same starting tab is expected in each row, whether there is one tab or three.
        QCOMPARE(ic.currentTab(), 1);
        QCOMPARE(ic.tabBarAutoHide(), autoHide);
        // Checks the widget behind the number as well, so a right list with a wrong panel class
        // does not pass.
        if (tabs.contains(QStringLiteral("Kontenplan")))
            QVERIFY(qobject_cast<QOR::AccountView*>(ic.getWidget(6)));
        if (center.contains(13))
            QVERIFY(qobject_cast<QOR::TaxSliderWidget*>(ic.getWidget(13)));
        // A frame of this class is expected only where panel 10 is listed, that is in the second
        // line. Without one the tachoVisible value of the row is not looked at.
        if (auto* frame = qobject_cast<QOR::VezaveTachoFrame*>(ic.getWidget(10)))
            QCOMPARE(frame->isTachoVisible(), tachoVisible);
        auto* starter = qobject_cast<QOR::BookingStarter*>(ic.getWidget(7));
        QVERIFY(starter);
        QVERIFY(starter->proxy());
        // Both sides of QCOMPARE must have the same type, hence the casts to QWidget*.
        QCOMPARE(starter->targetWidget(), static_cast<QWidget*>(&ic));
        QCOMPARE(starter->parentWidget(), static_cast<QWidget*>(&ic));   // the info center owns its panels
    }

    void notAnInfocenterIsLeftAlone()
    {
        rsDroMainWindow w;
        QWidget plain;
        // The slot takes a plain QWidget pointer, so it must check the type itself: a foreign
        // widget gets no children, and null is accepted without effect.
        w.slotInitInfocenter(&plain);
        w.slotInitInfocenter(nullptr);
        QVERIFY(plain.children().isEmpty());
    }

    // The shown window has its info center filled on the right side; a mode change gives a
    // new one at the next show.
    void shownWindowFillsItsInfocenter()
    {
        QOR::global::GetGlobal()->setProgramId(QStringLiteral("KQ_TELLUMAR"));
        // 0x201 offers both modes used here, income tax (0x1) and EÜR (0x200), so the later change
        // is to an available mode.
        QOR::Project::setAvailableModi(0x201);
        QOR::Project::setCurrentModi(0x1);
        rsDroMainWindow w;
        w.show();
        auto* ic = qobject_cast<QOR::Infocenter*>(w.infocenter());
        QVERIFY(ic);
        QCOMPARE(ic->tabTitles(), QStringList{"Hilfe"});
        // The mode is changed while the window is hidden; the following show() is what brings the
        // new layout.
        w.hide();
        QOR::Project::setCurrentModi(0x200);
        w.show();
        // Fetched again because the mode change replaces the info center, and the earlier pointer
        // must not be used any more.
        ic = qobject_cast<QOR::Infocenter*>(w.infocenter());
        QVERIFY(ic);
        QCOMPARE(ic->tabTitles(), (QStringList{"Hilfe", "Kontenplan"}));
        // Exactly one may be left in the window: the old info center has to be deleted, not just
        // covered by the new one.
        QCOMPARE(w.findChildren<QOR::Infocenter*>().size(), 1);
    }

    // A heading or a video tile of the shown info center opens what it announces.
    void headingsAndTilesOpen_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("text");
        // The part before the colon selects the check, the part after it what to look for.
        QTest::addColumn<QString>("expected");   // help:<page part>, question:<text part>, video:<id>, window

        // With nothing after the colon, a help call of any kind is enough, because every string
        // contains the empty one.
        QTest::newRow("Eingabehilfe: help on the current work") << "InfocenterHeading" << "Eingabehilfe" << "help:";
        QTest::newRow("Infosystem: help contents") << "InfocenterHeading" << "Infosystem" << "help:";
        QTest::newRow("Neuigkeiten: release notes") << "InfocenterHeading" << "Neuigkeiten" << "help:vers";
        QTest::newRow("Umfrage: the survey") << "InfocenterHeading" << "Umfrage" << "dialog:Umfrage";
        // 0 stands for the browser itself being opened from the heading, while the tile below asks
        // for video 101.
        QTest::newRow("Videos: the video browser") << "InfocenterHeading" << "Videos" << "video:0";
        QTest::newRow("video tile plays its video") << "videoTile" << "Einkommensteuererklärung" << "video:101";
        QTest::newRow("Steuer-Tacho: the gauge") << "InfocenterHeading" << "Steuer-Tacho" << "window";
    }
    void headingsAndTilesOpen()
    {
        QFETCH(QString, object);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QOR::global::GetGlobal()->setProgramId(QStringLiteral("KQ_TELLUMAR"));
        QOR::Project::setAvailableModi(0x1);
        QOR::Project::setCurrentModi(0x1);
        // The installation has the income-tax video: its tile is shown (without it there is none).
        const QString videos = QorPlatformApi::Folders::dataFolder() + QStringLiteral("/videos");
        // The file has to be there before the window is shown, as the tiles are made from the
        // installed videos. An empty file is enough, since its presence is what counts.
        QVERIFY(QDir().mkpath(videos));
        QFile video(videos + QStringLiteral("/101.mp4"));
        QVERIFY(video.open(QIODevice::WriteOnly));
        video.close();
        // Recorder and script are set up before the window and live to the end of the test, so
        // what the click starts or asks is caught by them.
        testkit::ProcessRecorder processes;
        testkit::InteractionScript script;
        rsDroMainWindow w;
        w.show();
        auto* ic = qobject_cast<QOR::Infocenter*>(w.infocenter());
        QVERIFY(ic);
        QAbstractButton* button = nullptr;
        // Headings and tiles are found by object name, then by caption. Captions may be broken
        // over two lines, so a line break is read as a space before comparing.
        for (QAbstractButton* b : ic->findChildren<QAbstractButton*>(object))
            if (QString(b->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')) == text)
                button = b;
        QVERIFY2(button, qPrintable(text));
        QVERIFY(button->isVisibleTo(ic));
        // Showing the window may already have asked for help or videos; clearing both records here
        // leaves just what the click causes.
        QOR::VenoHelp::clearCalls();
        rsVideoBrowser::instance()->clear();
        const QWidgetList before = QApplication::topLevelWidgets();
        button->click();
        // What a click opens may be queued and may queue more in turn, so several rounds of events
        // are run before looking.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QString kind = expected.section(QLatin1Char(':'), 0, 0);
        // For "window" there is no colon: the whole text becomes the kind and this part stays
        // empty.
        const QString what = expected.section(QLatin1Char(':'), 1);
        if (kind == QLatin1String("help")) {
            QVERIFY(!QOR::VenoHelp::calls().isEmpty());
            const QOR::VenoHelp::Call c = QOR::VenoHelp::calls().last();
            // File and page are joined before searching, so "vers" may occur in either of them.
            QVERIFY2((c.helpFile + QLatin1Char(' ') + c.page).contains(what), qPrintable(c.helpFile + QLatin1Char(' ') + c.page));
        } else if (kind == QLatin1String("question")) {
            QVERIFY(script.last().text.contains(what));
        } else if (kind == QLatin1String("dialog")) {
            QCOMPARE(script.last().kind, QorServices::Question::Dialog);
            QCOMPARE(script.last().title, what);
        } else if (kind == QLatin1String("video")) {
            // Compares the whole list, so a second playback from the same click would fail as
            // well.
            QCOMPARE(rsVideoBrowser::instance()->playedIds(), QList<int>{what.toInt()});
            if (what.toInt() > 0)   // the installed video opens in the desktop's player
                QCOMPARE(processes.opened(), QStringList{videos + QStringLiteral("/101.mp4")});
        } else {
            // Looks for a visible top-level window other than the main window, which does not
            // count as something the click opened.
            bool shown = false;
            for (QWidget* top : QApplication::topLevelWidgets())
                shown = shown || (!before.contains(top) && top->isVisible()) || (top != &w && top->isVisible());
            QVERIFY(shown);
        }
    }

    // Each answer of the survey is added to the file; a cancelled survey or a damaged file keeps
    // what is there.
    void surveyKeepsEachAnswer()
    {
        testkit::TempHome home;
        // Builds the answer for one dialog. Note and comment are captured by value, because the
        // inner function runs later, when the parameters of this one are gone. It finds the
        // controls by object name, such as note2 and kommentar.
        auto answer = [](int note, const QString& comment) {
            return [note, comment](QDialog* d) {
                d->findChild<QRadioButton*>(QStringLiteral("note%1").arg(note))->click();
                d->findChild<QPlainTextEdit*>(QStringLiteral("kommentar"))->setPlainText(comment);
                d->accept();
            };
        };
        const QString file = QOR::SurveyInfoCenter::answerFile();
        {
            // Each run gets a script of its own in its own block, so last() refers to that run and
            // unused answers do not carry over.
            testkit::InteractionScript script;
            script.answerClose();
            // Closing the dialog gives false and must not even create the answer file.
            QVERIFY(!QOR::SurveyInfoCenter::runSurvey(nullptr));
            QVERIFY(!QFile::exists(file));
        }
        for (int note : {2, 5}) {
            testkit::InteractionScript script;
            // Two answers are needed per run: the survey dialog itself, then the button of the
            // thank-you message that follows it.
            script.answerDialog(answer(note, QStringLiteral("Mehr Hilfe zu Kindern"))).answerButton(0);
            QVERIFY(QOR::SurveyInfoCenter::runSurvey(nullptr));
            QVERIFY(script.last().text.contains(QStringLiteral("Vielen Dank")));
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonArray answers = QJsonDocument::fromJson(f.readAll()).array();
        f.close();
        // The file holds one JSON array with an object per answer. Two entries in the order 2, 5
        // show that the second run appended instead of replacing the first.
        QCOMPARE(answers.size(), 2);
        QCOMPARE(answers[0].toObject().value("note").toInt(), 2);
        QCOMPARE(answers[1].toObject().value("note").toInt(), 5);
        QCOMPARE(answers[1].toObject().value("kommentar").toString(), QStringLiteral("Mehr Hilfe zu Kindern"));

        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Cut off in the middle of an object, so it does not parse as JSON.
        f.write("[{\"note\": 1");
        // Closing writes the buffered text to disk; the survey opens the file by itself and has to
        // find the damaged content there.
        f.close();
        testkit::InteractionScript script;
        script.answerDialog(answer(1, QString())).answerButton(0);
        // The user has answered, but the result is false because the answer could not be stored,
        // and the last message names the damaged file.
        QVERIFY(!QOR::SurveyInfoCenter::runSurvey(nullptr));
        QVERIFY(script.last().text.contains(QStringLiteral("beschädigt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compared byte for byte: starting a new array over unreadable content would destroy the
        // earlier answers, so the file must stay exactly as it was.
        QCOMPARE(f.readAll(), QByteArray("[{\"note\": 1"));
    }
};

QTEST_MAIN(TestInfocenter)
#include "tst_infocenter.moc"
