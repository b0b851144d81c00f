// The interview switch through the main window's command 1412 on a fixture navigation tree:
// where it starts, when it asks, the empty-data climb, the income-related-expenses rule, a
// failed start, switching off, and the hand-over from the form entry.
#include "mainapp/commandtestwindow.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kgui20/dataview/rsdialogfactory.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "kgui20/dataview/verwaltung.h"
#include "kgui20/dataview/zwindialog.h"
#include "qorservices512/interaction.h"
#include "testkit/testkit.h"
#include <QtTest>

namespace {
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
bool lotse() { return opt()->getBoolOption("Lotse", QString()); }
bool fallPilotAktiv() { return opt()->getBoolOption("FallPilotAktiv", "FileProperties"); }
QString top()
{
    zWinDialog* d = GetFensterStack(1)->GetTop();
    return d ? d->getDlgPath() : QStringLiteral("<keiner>");
}
Vezave* active() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }

// Themes AA, EA (with the income-related expenses WK0000 and its WK0042), VEZAVE[B], PILOT[M].
class FixtureTree : public rsNaviTreeBase_
{
public:
    FixtureTree()
    {
        using P = QorServices::NaviPath;
        rsNaviNode* aa = addNode(std::make_unique<rsNaviNode>("AA[M]", "Persönliches"));
        addNode(std::make_unique<rsNaviNode>("AA[M]\\AA0001", "Person", 1, P("Aa_[M]\\Aa0001_")), aa);
        rsNaviNode* ea = addNode(std::make_unique<rsNaviNode>("EA[M]", "Einkünfte", 1, P("Ea_[M]")));
        addNode(std::make_unique<rsNaviNode>("EA[M]\\EA0001", "Arbeitslohn", 1, P("Ea_[M]\\Ea0001_")), ea);
        rsNaviNode* wk = addNode(std::make_unique<rsNaviNode>("EA[M]\\WK0000", "Werbungskosten", 1, P("Ea_[M]\\Wk0000_")), ea);
        rsNaviNode* wk42 = addNode(
            std::make_unique<rsNaviNode>("EA[M]\\WK0000\\WK0042", "Fahrten", 1, P("Ea_[M]\\Wk0000_\\Wk0042_")), wk);
        wk42->setType(9);
        rsNaviNode* vz = addNode(std::make_unique<rsNaviNode>("VEZAVE[B]", "Abgabe"));
        addNode(std::make_unique<rsNaviNode>("VEZAVE[B]\\DRUCK", "Drucken"), vz);
        addNode(std::make_unique<rsNaviNode>("PILOT[M]", "Interview"));
    }
};
} // namespace

class TstLotse : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<CommandTestWindow> m_win;
    std::unique_ptr<FixtureTree> m_tree;
    QList<int> m_commands932;

    long send(int id, long arg = 0) { return QOR::global::SendQtWmCommand(id, arg, m_win.get()); }
    void open(const QString& path) { rsMainWidgetFactory::openDialogByDlgPath(path); }

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        ProjektIndex::resetAll();
        QOR::Project::setAvailableModi(0x1);
        QOR::Project::setCurrentModi(0x1);
        opt()->updateOptionData("Themefilter", QString(), 0);
        m_tree.reset(new FixtureTree);
        rs_setNaviTree(m_tree.get());
        m_win.reset(new CommandTestWindow);
        rs_setCommonMainWindow(m_win.get());
        m_commands932.clear();
        rsDialogFactory::registerDialog("EA[M]\\WK0000\\WK0042", [this](QWidget* parent, rsNaviNode*) {
            auto* d = new RecordingDialog(parent);
            m_lastRecording = d;
            return d;
        });
    }
    void cleanup()
    {
        GetFensterStack(1)->KillAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::removePostedEvents(nullptr);
        rsDialogFactory::clearRegisteredDialogs();
        rsMainWidgetFactory::getMainWidgetFactory()->setFormularApp(nullptr);
        zWinDialog::setCurrentPilotData(rsPilotData());
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        rs_setNaviTree(nullptr);
        m_tree.reset();
        m_home.reset();
    }

    // Without a question: the start dialog, the dialog the interview was left at, or the theme
    // above it when nothing there holds data.
    void startsWithoutQuestion_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("withData");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing saved, nothing open") << "" << "" << false << "AA[M]\\AA0001";
        QTest::newRow("start position, start dialog") << "VORB[M]" << "UEBER[M]" << false << "AA[M]\\AA0001";
        QTest::newRow("saved dialog open, with data") << "EA[M]\\EA0001" << "EA[M]\\EA0001" << true << "EA[M]\\EA0001";
        QTest::newRow("saved dialog open, empty: its theme") << "EA[M]\\EA0001" << "EA[M]\\EA0001" << false << "EA[M]";
        QTest::newRow("saved, nothing open") << "EA[M]\\EA0001" << "" << true << "EA[M]\\EA0001";
    }
    void startsWithoutQuestion()
    {
        QFETCH(QString, saved);
        QFETCH(QString, current);
        QFETCH(bool, withData);
        QFETCH(QString, expected);
        opt()->updateOptionData("FallPilotData", "FileProperties", saved);
        if (withData)
            active()->setValueAt("Ea_[M]\\Ea0001_\\ea1_Arbeitgeber", DatenTyp("Firma"));
        if (!current.isEmpty())
            open(current);
        testkit::InteractionScript s;
        QCOMPARE(send(1412), 1L);
        QCOMPARE(s.asked().size(), 0);
        QVERIFY(lotse());
        QVERIFY(fallPilotAktiv());
        QCOMPARE(top(), expected);
    }

    // A saved start position offers "von vorne" and the current theme; another offers "fortsetzen".
    void choiceBox_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("expected");
        QTest::newRow("start position: from the start")
            << "" << "EA[M]\\EA0001" << 0 << QStringList{"von vorne", "aktuellem Thema"} << "AA[M]\\AA0001";
        QTest::newRow("saved dialog: resume, empty: its theme")
            << "EA[M]\\EA0001" << "AA[M]\\AA0001" << 0 << QStringList{"fortsetzen", "aktuellem Thema"} << "EA[M]";
        QTest::newRow("current theme, empty: its theme")
            << "EA[M]\\EA0001" << "AA[M]\\AA0001" << 1 << QStringList{"fortsetzen", "aktuellem Thema"}
            << "AA[M]";
    }
    void choiceBox()
    {
        QFETCH(QString, saved);
        QFETCH(QString, current);
        QFETCH(int, answer);
        QFETCH(QStringList, buttons);
        QFETCH(QString, expected);
        opt()->updateOptionData("FallPilotData", "FileProperties", saved);
        open(current);
        testkit::InteractionScript s;
        s.answerButton(answer);
        QCOMPARE(send(1412), 1L);
        QCOMPARE(s.unexpected(), 0);
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.asked().first().title, QStringLiteral("Frage"));
        QCOMPARE(s.asked().first().buttons.size(), buttons.size());
        for (int i = 0; i < buttons.size(); ++i)
            QVERIFY2(s.asked().first().buttons.at(i).contains(buttons.at(i)), qPrintable(s.asked().first().buttons.at(i)));
        QVERIFY(lotse());
        QCOMPARE(top(), expected);
    }

    // A closed choice box leaves the interview off and clears the case property.
    void failedStart()
    {
        opt()->updateOptionData("FallPilotData", "FileProperties", "EA[M]\\EA0001");
        opt()->updateOptionData("FallPilotAktiv", "FileProperties", true);
        open("AA[M]\\AA0001");
        testkit::InteractionScript s;
        s.answerClose();
        QCOMPARE(send(1412), 1L);
        QVERIFY(!lotse());
        QVERIFY(!fallPilotAktiv());
        QCOMPARE(top(), QStringLiteral("AA[M]\\AA0001"));
    }

    // Outside the interview's areas a yes/no question stands for the choice box.
    void outsideAreaAsksYesNo_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("on");
        QTest::newRow("yes") << "Ja" << true;
        QTest::newRow("no") << "Nein" << false;
    }
    void outsideAreaAsksYesNo()
    {
        QFETCH(QString, answer);
        QFETCH(bool, on);
        active()->setValueAt("Ea_[M]\\Ea0001_\\ea1_Arbeitgeber", DatenTyp("Firma"));
        opt()->updateOptionData("FallPilotData", "FileProperties", "EA[M]\\EA0001");
        open("VEZAVE[B]\\DRUCK");
        testkit::InteractionScript s;
        s.answerButton(answer);
        QCOMPARE(send(1412), 1L);
        QCOMPARE(s.asked().size(), 1);
        QVERIFY(s.asked().first().text.contains("Eingabemaske"));
        QCOMPARE(lotse(), on);
        QCOMPARE(top(), on ? QStringLiteral("EA[M]\\EA0001") : QStringLiteral("VEZAVE[B]\\DRUCK"));
    }

    // The head of the income-related expenses with data moves on to its empty sub-dialog, which
    // the interview then skips over with command 932.
    void incomeRelatedExpensesRule()
    {
        active()->setValueAt("Ea_[M]\\Wk0000_\\wk_Betrag", DatenTyp("100"));
        opt()->updateOptionData("FallPilotData", "FileProperties", "EA[M]\\WK0000");
        open("EA[M]\\WK0000");
        zWinDialog::setCurrentPilotData(rsPilotData(QorServices::NaviPath("EA[M]\\WK0000\\WK0042"), 1));
        testkit::InteractionScript s;
        QCOMPARE(send(1412), 1L);
        QCOMPARE(s.asked().size(), 0);
        QVERIFY(lotse());
        QCOMPARE(top(), QStringLiteral("EA[M]\\WK0000\\WK0042"));
        QVERIFY(m_lastRecording);
        QCOMPARE(m_lastRecording->received, QList<int>{932});
    }

    void switchOffShowsTheHintOnce()
    {
        opt()->updateOptionData("Lotse", QString(), true);
        opt()->updateOptionData("HintOnInterviewClose", QString(), "Sie können das Interview jederzeit wieder einschalten.");
        open("EA[M]\\EA0001");
        testkit::InteractionScript s;
        s.answerButton("Nicht mehr anzeigen");
        QCOMPARE(send(1412), 1L);
        QVERIFY(!lotse());
        QVERIFY(!fallPilotAktiv());
        QCOMPARE(s.asked().size(), 1);
        opt()->updateOptionData("Lotse", QString(), true);
        QCOMPARE(send(1412), 1L);
        QCOMPARE(s.asked().size(), 1);
    }

    void refreshOnlyChangesNothing()
    {
        testkit::InteractionScript s;
        QCOMPARE(send(1412, 1), 1L);
        QVERIFY(!lotse());
        QCOMPARE(s.asked().size(), 0);
    }

    // With the form entry open the user is asked; yes closes it and the posted 1412 starts the
    // interview.
    void formEntryHandOver_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("on");
        QTest::newRow("yes") << "Ja" << true;
        QTest::newRow("no") << "Nein" << false;
    }
    void formEntryHandOver()
    {
        QFETCH(QString, answer);
        QFETCH(bool, on);
        QWidget formApp;
        rsMainWidgetFactory::getMainWidgetFactory()->setFormularApp(&formApp);
        testkit::InteractionScript s;
        s.answerButton(answer);
        QCOMPARE(send(1412), 1L);
        QVERIFY(!lotse());
        QCOMPARE(s.asked().size(), 1);
        QVERIFY(s.asked().first().text.contains("Formularerfassung"));
        QCOMPARE(rsMainWidgetFactory::getMainWidgetFactory()->getFormularApp() == nullptr, on);
        m_win->firstSeen.clear();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(m_win->firstSeen, on ? (QList<int>{3206, 1412}) : QList<int>());
        QCOMPARE(lotse(), on);
        if (on)
            QCOMPARE(top(), QStringLiteral("AA[M]\\AA0001"));
    }

private:
    QPointer<RecordingDialog> m_lastRecording;
};

QTEST_MAIN(TstLotse)
#include "tst_lotse.moc"
