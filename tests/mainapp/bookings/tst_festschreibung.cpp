#include "mainapp/rsdromainwindow.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kkont20/kontoglobal.h"
#include "kkont20/qorgobd.h"
#include "testkit/testkit.h"
#include <QtTest>

class TstFestschreibung : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<rsDroMainWindow> m_win;
    KontoGlobal* m_konto = nullptr;

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        testkit::resetProgram(0x200 | 0x20000);
        QOR::Project::setCurrentModi(0x200);
        m_win.reset(new rsDroMainWindow);
        m_konto = KontoGlobal::forCase(ProjektIndex::activeIndex());
        QVERIFY(m_konto->open(m_home->path() + "/konten.db"));
        m_konto->setJahr(2020);
    }
    void cleanup()
    {
        m_konto->close();
        m_win.reset();
        m_home.reset();
    }

    // The lock moves to the period end, never back; the user hears of it only when it moved.
    void lockMovesForwardOnly_data()
    {
        QTest::addColumn<int>("monat");
        QTest::addColumn<int>("quartal");
        QTest::addColumn<QDate>("before");
        QTest::addColumn<QDate>("after");
        QTest::addColumn<bool>("told");
        QTest::newRow("quarter wins over month") << 5 << 2 << QDate() << QDate(2020, 6, 30) << true;
        QTest::newRow("February of a leap year") << 2 << 0 << QDate() << QDate(2020, 2, 29) << true;
        QTest::newRow("earlier lock moves on") << 3 << -1 << QDate(2020, 1, 31) << QDate(2020, 3, 31) << true;
        QTest::newRow("same lock stays") << 3 << 0 << QDate(2020, 3, 31) << QDate(2020, 3, 31) << false;
        QTest::newRow("later lock stays") << 0 << 1 << QDate(2020, 6, 30) << QDate(2020, 6, 30) << false;
        QTest::newRow("month 13 refused") << 13 << 0 << QDate(2020, 1, 31) << QDate(2020, 1, 31) << false;
        QTest::newRow("quarter 5 refused") << 1 << 5 << QDate() << QDate() << false;
        QTest::newRow("no period refused") << 0 << 0 << QDate() << QDate() << false;
    }
    void lockMovesForwardOnly()
    {
        QFETCH(int, monat);
        QFETCH(int, quartal);
        QFETCH(QDate, before);
        QFETCH(bool, told);
        QSqlDatabase* db = m_konto->GetDBConnect_Ptr();
        if (before.isValid())
            QVERIFY(QOR::QorGoBD::setFestgeschriebenBis(before, db, true));
        testkit::InteractionScript s;
        s.answerButton(0);
        m_win->festschreibungsdatumSetzenNachUstVA(monat, quartal, false);
        QTEST(QOR::QorGoBD::getFestgeschriebenBis(db), "after");
        QCOMPARE(s.asked().size(), told ? 1 : 0);
        if (told) {
            QCOMPARE(s.asked().at(0).title, QStringLiteral("Festschreiben der Buchungen erforderlich"));
            QFETCH(QDate, after);
            QVERIFY(s.asked().at(0).text.contains("bis einschließlich " + after.toString("dd.MM.yyyy") + " festgeschrieben"));
        }
    }

    void preDeclarationModuleOnlyReminds()
    {
        testkit::InteractionScript s;
        s.answerButton(0);
        m_win->festschreibungsdatumSetzenNachUstVA(5, 2, true);
        QVERIFY(!QOR::QorGoBD::getFestgeschriebenBis(m_konto->GetDBConnect_Ptr()).isValid());
        QCOMPARE(s.asked().size(), 1);
        QVERIFY(s.asked().at(0).text.contains("Bitte schreiben Sie deshalb alle Buchungen"));
    }

    // Without books to write to, the lock is not confirmed.
    void failedWriteIsNotConfirmed()
    {
        m_konto->close();
        testkit::InteractionScript s;
        s.answerButton(0);
        m_win->festschreibungsdatumSetzenNachUstVA(6, 0, false);
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.asked().at(0).title, QStringLiteral("Fehler"));
        QVERIFY(!s.asked().at(0).text.contains("festgeschrieben.</p>"));
    }
};

QTEST_MAIN(TstFestschreibung)
#include "tst_festschreibung.moc"
