// "Dienstplan importieren" through its command: the wizard's pages, the file read, the case changed.
#include "mainapp/rsdromainwindow.h"
#include "kbae20/sks0001_.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/wizards/myrosterassi.h"
#include "testkit/testkit.h"
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

namespace {
Sks0001_* caseBox()
{
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    return dynamic_cast<Sks0001_*>(v->GetDB(QString::fromLatin1(Sks0001_::Path), false, true, false, false));
}
QList<QOR::BoxItem> rosterItems()
{
    QList<QOR::BoxItem> out;
    for (const QOR::BoxItem& b : caseBox()->getBoxItems(true))
        if (b.getCategory() == QOR::BoxItem::TaxCategory_MyRoster)
            out << b;
    return out;
}
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}
const QByteArray GoodRoster = "Datum;Beginn;Ende;Dienst;Ort\r\n"
                              "30.12.2018;22:00;06:00;Nachtdienst;Klinikum Nord\r\n"
                              "02.01.2019;06:00;14:30;Frühdienst;Klinikum Nord\r\n"
                              "\r\n"
                              "03.01.2019;22:00;06:00;Nachtdienst;Klinikum Süd\r\n";
} // namespace

class TstRosterImport : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<rsDroMainWindow> m_win;

    // Posts the command as the ribbon does and lets the dispatch run it.
    void runCommand()
    {
        QOR::global::PostQtWmCommand(25612, 0L, m_win.get());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        testkit::resetProgram(0x1);
        m_win.reset(new rsDroMainWindow);
        rs_setCommonMainWindow(m_win.get());
        testkit::freshIncomeTaxCase();
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->ClearSichernNoetig();
    }
    void cleanup()
    {
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        m_home.reset();
    }

    // The pages in order with their content; finishing takes the year's duties into the case, and
    // a second run of the same file adds nothing twice.
    void importsTheYearsDuties()
    {
        const QString file = writeFile(m_home->path() + "/dienstplan.csv", GoodRoster);
        QStringList pageTexts;
        int rows = -1;
        auto walk = [&](QDialog* d) {
            auto* w = qobject_cast<MyRosterAssi*>(d);
            QVERIFY(w);
            QCOMPARE(w->currentIndex(), 0);
            w->findChild<QLineEdit*>("rosterFile")->setText(file);
            QVERIFY(w->next());
            rows = w->currentPage()->findChild<QTableWidget*>()->rowCount();
            for (QLabel* l : w->currentPage()->findChildren<QLabel*>())
                pageTexts << l->text();
            QVERIFY(w->next());
            for (QLabel* l : w->currentPage()->findChildren<QLabel*>())
                pageTexts << l->text();
            QVERIFY(w->finish());
        };
        testkit::InteractionScript s;
        s.answerDialog(walk).answerButton(0);
        runCommand();
        QCOMPARE(s.asked().at(0).text, QStringLiteral("21336,21337,21338"));
        QCOMPARE(rows, 3);
        QVERIFY2(pageTexts.contains("Die Datei dienstplan.csv enthält 3 Dienste."), qPrintable(pageTexts.join(" | ")));
        QVERIFY2(pageTexts.contains("2 Dienste des Jahres 2019 werden übernommen. 1 Dienste anderer Jahre werden nicht übernommen."),
                 qPrintable(pageTexts.join(" | ")));
        QCOMPARE(s.asked().size(), 2);
        QCOMPARE(s.asked().at(1).title, QStringLiteral("Hinweis"));
        QCOMPARE(s.asked().at(1).text, QStringLiteral("Aus dem Dienstplan wurden 2 Dienste übernommen; 0 waren bereits im Steuerfall."));

        QList<QOR::BoxItem> items = rosterItems();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).getDate(), QDate(2019, 1, 2));
        QCOMPARE(items.at(0).getPurpose(), (QStringList{"Frühdienst", "06:00 – 14:30 Uhr", "Klinikum Nord"}));
        QCOMPARE(items.at(1).getPerson(), QStringLiteral("Klinikum Süd"));
        QVERIFY(caseBox()->hasDocumentClassBoxItems(QOR::BoxItem::DocumentClass(1)));
        QVERIFY(GetVezavePtrGlobal(ProjektIndex::activeIndex())->SichernNoetig());

        GetVezavePtrGlobal(ProjektIndex::activeIndex())->ClearSichernNoetig();
        testkit::InteractionScript again;
        again.answerDialog([&](QDialog* d) {
                 auto* w = qobject_cast<MyRosterAssi*>(d);
                 QCOMPARE(w->findChild<QLineEdit*>("rosterFile")->text(), QString());   // a fresh run
                 w->findChild<QLineEdit*>("rosterFile")->setText(file);
                 QVERIFY(w->next() && w->next() && w->finish());
             })
            .answerButton(0);
        runCommand();
        QCOMPARE(again.asked().at(1).text, QStringLiteral("Aus dem Dienstplan wurden 0 Dienste übernommen; 2 waren bereits im Steuerfall."));
        QCOMPARE(rosterItems().size(), 2);
        QVERIFY(!GetVezavePtrGlobal(ProjektIndex::activeIndex())->SichernNoetig());
    }

    // A file that is no roster is refused whole on the file page with a German message that says
    // where; the user stays on the page and the case is not touched.
    void refusesADamagedFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("no heading") << QByteArray("02.01.2019;06:00;14:30;Frühdienst\n") << "Kopfzeile";
        QTest::newRow("date") << QByteArray("Datum;Beginn;Ende;Dienst;Ort\n02.01.2019;06:00;14:30;Früh\n31.02.2019;06:00;14:30;Früh\n")
                              << "Zeile 3: \"31.02.2019\" ist kein Datum";
        QTest::newRow("time") << QByteArray("Datum;Beginn;Ende;Dienst\n02.01.2019;6 Uhr;14:30;Früh\n") << "Zeile 2: Beginn und Ende";
        QTest::newRow("no duty") << QByteArray("Datum;Beginn;Ende;Dienst\n02.01.2019;06:00;14:30; \n") << "Zeile 2: Der Dienst";
        QTest::newRow("columns") << QByteArray("Datum;Beginn;Ende;Dienst\n02.01.2019;06:00;14:30\n") << "Zeile 2: Es werden vier";
        QTest::newRow("heading only") << QByteArray("Datum;Beginn;Ende;Dienst;Ort\n") << "keinen Dienst";
        QTest::newRow("empty") << QByteArray() << "Sie ist leer";
        QTest::newRow("missing") << QByteArray("-") << "lässt sich nicht öffnen";
    }
    void refusesADamagedFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString file = bytes == "-" ? m_home->path() + "/fehlt.csv" : writeFile(m_home->path() + "/plan.csv", bytes);
        bool stayed = false;
        testkit::InteractionScript s;
        s.answerDialog([&](QDialog* d) {
             auto* w = qobject_cast<MyRosterAssi*>(d);
             w->findChild<QLineEdit*>("rosterFile")->setText(file);
             stayed = !w->next() && w->currentIndex() == 0;
         })
            .answerButton(0);
        runCommand();
        QVERIFY(stayed);
        QCOMPARE(s.asked().size(), 2);
        QCOMPARE(s.asked().at(1).title, QStringLiteral("Fehler"));
        QVERIFY2(s.asked().at(1).text.contains(message), qPrintable(s.asked().at(1).text));
        QVERIFY(rosterItems().isEmpty());
        QVERIFY(!GetVezavePtrGlobal(ProjektIndex::activeIndex())->SichernNoetig());
    }

    // Without a file the page asks for one; finishing is only offered on the last page.
    void asksForTheFile()
    {
        testkit::InteractionScript s;
        s.answerDialog([&](QDialog* d) {
             auto* w = qobject_cast<MyRosterAssi*>(d);
             QVERIFY(!w->finish());
             QVERIFY(!w->next());
         })
            .answerButton(0);
        runCommand();
        QCOMPARE(s.asked().size(), 2);
        QCOMPARE(s.asked().at(1).text, QStringLiteral("Bitte wählen Sie die Datei Ihres Dienstplans aus."));
        QVERIFY(rosterItems().isEmpty());
    }
};

QTEST_MAIN(TstRosterImport)
#include "tst_rosterimport.moc"
