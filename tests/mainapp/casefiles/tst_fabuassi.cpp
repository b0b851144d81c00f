#include "mainapp/casefiles/fabuassistentstarter.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kfabu20/fabuglobal.h"
#include "kgui20/wizards/fabuassistenten.h"
#include "testkit/testkit.h"
#include <QSqlQuery>
#include <QtTest>

namespace {
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
int vehicles(FabuGlobal& fabu)
{
    QSqlQuery q(*fabu.GetDBConnectFabu_Ptr());
    return q.exec("SELECT COUNT(*) FROM fabuFahrzeuge") && q.next() ? q.value(0).toInt() : -1;
}
} // namespace

class TstFabuAssi : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<rsDroMainWindow> m_win;
    std::unique_ptr<FabuGlobal> m_fabu;

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        testkit::resetProgram(0x4000000 | 0x1);
        QOR::Project::setCurrentModi(0x4000000);
        m_win.reset(new rsDroMainWindow);
        rs_setCommonMainWindow(m_win.get());
        m_fabu.reset(new FabuGlobal);
        QVERIFY(m_fabu->open(m_home->path() + "/fabu.db"));
        QSqlQuery q(*m_fabu->GetDBConnectFabu_Ptr());
        QVERIFY(q.exec("INSERT INTO fabuFahrzeuge (Kennzeichen) VALUES ('B-XY 1')"));
        FabuGlobal::setActive(m_fabu.get());
        opt()->updateOptionData("DUEASSI_FALLNAME", "Private", QString());
        opt()->updateOptionData("KeinFallAngelegt", "Private", 5);
    }
    void cleanup()
    {
        FabuGlobal::setActive(nullptr);
        m_fabu.reset();
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        m_home.reset();
    }

    // The page sequence, the source and the traces the takeover leaves, by end state.
    void logbookTakeover_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("keinFall");
        QTest::newRow("no file: the choice page first") << "" << "" << 0 << "21001,21002,21003,21004" << 16 << 0;
        QTest::newRow("caller's file") << "/daten/alt.fb19" << "" << 0 << "21002,21003,21004" << 16 << 0;
        QTest::newRow("the option wins") << "/daten/alt.fb19" << "/daten/option.fb19" << 0 << "21002,21003,21004" << 16 << 0;
        QTest::newRow("cancelled") << "" << "" << 1 << "21001,21002,21003,21004" << 128 << 1;
        QTest::newRow("left early") << "/daten/alt.fb19" << "" << 2 << "21002,21003,21004" << 256 << 1;
    }
    void logbookTakeover()
    {
        QFETCH(QString, file);
        QFETCH(QString, preset);
        QFETCH(int, button);
        QFETCH(int, state);
        opt()->updateOptionData("DUEASSI_FALLNAME", "Private", preset);
        m_win->setFName("/daten/offen.fb20");
        const int before = FabuDueassiDialog_::uebernahmeCount();
        testkit::InteractionScript s;
        s.answerButton(button);
        for (int i = 0; i < 4; ++i)
            s.answerButton(1);   // whatever closing the file asks: keep going without saving
        QCOMPARE(startFabuDueassi(m_win.get(), 0, file), state);
        QCOMPARE(s.asked().at(0).kind, QorServices::Question::Dialog);
        QCOMPARE(s.asked().at(0).title, QStringLiteral("Datenübernahmeassistent Fahrtenbuch"));
        QTEST(s.asked().at(0).text, "pages");
        QTEST(opt()->getOptionInt("KeinFallAngelegt", "Private"), "keinFall");
        QCOMPARE(opt()->getOptionString("DUEASSI_FALLNAME", "Private"), QString());
        QCOMPARE(vehicles(*m_fabu), 0);   // the open logbook was emptied before the wizard ran
        QVERIFY(m_win->getFName().isEmpty());
        QVERIFY(!QOR::global::GetGlobal()->IsImport());
        QCOMPARE(FabuDueassiDialog_::uebernahmeCount() - before, state == 16 ? 1 : 0);
        if (state == 16)
            QCOMPARE(FabuDueassiDialog_::lastSource(), preset.isEmpty() ? file : preset);
    }

    // Keeping unsaved logbook changes is no finished takeover: nothing runs, nothing changes.
    void declinedTakeoverIsNotFinished()
    {
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt("Fb_[M]\\Fb0001_\\x", DatenTyp("neu"));
        opt()->updateOptionData("DUEASSI_FALLNAME", "Private", "/daten/option.fb19");
        testkit::InteractionScript s;
        s.answerButton(QStringLiteral("Nein"));
        const int result = startFabuDueassi(m_win.get(), 0, QString());
        QCOMPARE(result, FabuDueassiAbgelehnt);
        QVERIFY(result != 16);
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.asked().at(0).title, QStringLiteral("Achtung"));
        QCOMPARE(vehicles(*m_fabu), 1);
        QCOMPARE(opt()->getOptionString("DUEASSI_FALLNAME", "Private"), QStringLiteral("/daten/option.fb19"));
        QCOMPARE(opt()->getOptionInt("KeinFallAngelegt", "Private"), 5);
    }

    // The takeover commands of the logbook mode start the wizard.
    void takeoverCommandStartsTheWizard()
    {
        testkit::InteractionScript s;
        s.answerButton(0);
        rsCommandEvt evt(1311);
        QCOMPARE(m_win->commandFirst(&evt), 16L);
        QCOMPARE(s.asked().at(0).title, QStringLiteral("Datenübernahmeassistent Fahrtenbuch"));
    }

    void mobileImport_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("imports");
        QTest::newRow("finished") << 0 << 1;
        QTest::newRow("cancelled") << 1 << 0;
    }
    void mobileImport()
    {
        QFETCH(int, button);
        QFETCH(int, imports);
        const int before = FabuXmlImportAssi_::importCount();
        testkit::InteractionScript s;
        s.answerButton(button).answerButton(0);
        startFabuXmlImportAssi(m_win.get());
        QCOMPARE(s.asked().at(0).text, QStringLiteral("21011,21012,21014,21015,21016,21017,21013"));
        QCOMPARE(FabuXmlImportAssi_::importCount() - before, imports);
        QCOMPARE(s.asked().size(), 1 + imports);   // the import's note only after a finished run
    }

    void rosterAndModeResult()
    {
        const int before = MyRosterAssi::startupCount();
        testkit::InteractionScript s;
        s.answerButton(1);
        startMyRosterAssi(m_win.get());
        QCOMPARE(MyRosterAssi::startupCount() - before, 1);
        QCOMPARE(s.asked().at(0).text, QStringLiteral("21336,21337,21338"));
        QCOMPARE(fabuAssistentResult(nullptr, 0), 128);
        QCOMPARE(fabuAssistentResult(m_win.get(), 16), 128);
    }
};

QTEST_MAIN(TstFabuAssi)
#include "tst_fabuassi.moc"
