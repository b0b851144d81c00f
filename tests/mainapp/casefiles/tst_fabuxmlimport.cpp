// "Mobiles Fahrtenbuch importieren" through its command: the seven pages, the file read, the
// logbook changed.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/program/project.h"
#include "kfabu20/fabuglobal.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/wizards/fabuxmlimport.h"
#include "testkit/testkit.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QtTest>

namespace {
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}
const QByteArray Export = R"(<?xml version="1.0" encoding="UTF-8"?>
<Fahrtenbuch>
  <Fahrzeug kennzeichen="B-XY 1" marke="Golf"/>
  <Fahrzeug kennzeichen="M-AB 2" marke="Zoe"/>
  <Fahrer name="Muster" vorname="Max"/>
  <Fahrt fahrzeug="B-XY 1" fahrer="Muster, Max" art="1" abfahrt="2020-03-02T08:00:00" ankunft="2020-03-02T09:10:00"
         kmAbfahrt="12000" kmAnkunft="12065" start="Berlin" ziel="Potsdam" zweck="Kundentermin"/>
  <Fahrt fahrzeug="M-AB 2" fahrer="" art="2" abfahrt="2020-03-03T17:00:00" ankunft="2020-03-03T17:30:00"
         kmAbfahrt="500" kmAnkunft="520" start="München" ziel="Freising" zweck=""/>
  <Beleg fahrzeug="B-XY 1" datum="2020-03-02" betrag="61.50" text="Tanken"/>
</Fahrtenbuch>
)";
} // namespace

class TstFabuXmlImport : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<rsDroMainWindow> m_win;
    std::unique_ptr<FabuGlobal> m_fabu;

    int count(const char* sql)
    {
        QSqlQuery q(*m_fabu->GetDBConnectFabu_Ptr());
        return q.exec(QString::fromLatin1(sql)) && q.next() ? q.value(0).toInt() : -1;
    }
    void runCommand()
    {
        QOR::global::PostQtWmCommand(25611, 0L, m_win.get());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    static QStringList texts(QWidget* page)
    {
        QStringList t;
        for (QLabel* l : page->findChildren<QLabel*>())
            t << l->text();
        for (QListWidget* l : page->findChildren<QListWidget*>())
            for (int i = 0; i < l->count(); ++i)
                t << l->item(i)->text();
        return t;
    }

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
        // The logbook has the first vehicle and its first trip already.
        QVERIFY(q.exec("INSERT INTO fabuFahrzeuge (Kennzeichen) VALUES ('B-XY 1')"));
        QVERIFY(q.exec("INSERT INTO fabuFahrten (FahrzeugID, Art, DatumAbfahrt, ZeitAbfahrt, Zweck) VALUES (1, 1, '2020-03-02', '08:00', 'alt')"));
        FabuGlobal::setActive(m_fabu.get());
    }
    void cleanup()
    {
        FabuGlobal::setActive(nullptr);
        m_fabu.reset();
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        m_home.reset();
    }

    // Every page shows what the file holds against the logbook; finishing imports it. Keeping the
    // conflicting trip skips the file's, replacing it marks the old one deleted.
    void importsTheExport_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("receipts");
        QTest::addColumn<QString>("message");
        QTest::newRow("keep, with receipts") << false << true
                                            << "Aus dem mobilen Fahrtenbuch wurden 1 Fahrten, 1 Fahrzeuge, 1 Fahrer und 1 Belege importiert. "
                                               "1 Fahrten waren bereits im Fahrtenbuch und wurden nicht übernommen.";
        QTest::newRow("replace, no receipts") << true << false
                                              << "Aus dem mobilen Fahrtenbuch wurden 2 Fahrten, 1 Fahrzeuge, 1 Fahrer und 0 Belege importiert.";
    }
    void importsTheExport()
    {
        QFETCH(bool, replace);
        QFETCH(bool, receipts);
        const QString file = writeFile(m_home->path() + "/export.xml", Export);
        QStringList seen;
        testkit::InteractionScript s;
        s.answerDialog([&](QDialog* d) {
             auto* w = qobject_cast<rsWizzardDialog*>(d);
             QVERIFY(w->next());
             w->currentPage()->findChild<QLineEdit*>("fabuXmlFile")->setText(file);
             for (int page = 1; page < 6; ++page) {
                 QVERIFY(w->next());
                 seen << texts(w->currentPage());
                 if (auto* box = w->currentPage()->findChild<QCheckBox*>())
                     box->setChecked(page == 3 ? replace : receipts);
             }
             seen << texts(w->currentPage());
             QVERIFY(w->finish());
         })
            .answerButton(0);
        runCommand();
        QCOMPARE(s.asked().at(0).title, QStringLiteral("Import aus einem mobilen Fahrtenbuch"));
        const QString all = seen.join(" | ");
        for (const char* expected : {"B-XY 1 Golf (bereits vorhanden)", "M-AB 2 Zoe (neu)", "Die Datei enthält 2 Fahrzeuge, davon 1 neu.",
                                     "Muster, Max (neu)", "02.03.2020 08:00 Uhr, B-XY 1: Berlin – Potsdam", "02.03.2020 B-XY 1: Tanken (61,50 €)"})
            QVERIFY2(all.contains(QString::fromUtf8(expected)), qPrintable(all));
        QCOMPARE(s.asked().size(), 2);
        QTEST(s.asked().at(1).text, "message");
        QCOMPARE(count("SELECT COUNT(*) FROM fabuFahrzeuge"), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM fabuFahrer"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM fabuFahrten WHERE geloescht = 0"), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM fabuFahrten WHERE Zweck = 'alt' AND geloescht = 0"), replace ? 0 : 1);
        QCOMPARE(count("SELECT COUNT(*) FROM fabuFahrten WHERE Zweck = 'Kundentermin' AND KilometerstandAnkunft = 12065"), replace ? 1 : 0);
        QCOMPARE(count("SELECT COUNT(*) FROM fabuKosten WHERE Betrag = 61.5"), receipts ? 1 : 0);
    }

    // A damaged export is refused whole on the file page with a German message; the logbook stays.
    void refusesADamagedExport_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("cut off") << Export.left(Export.size() / 2) << "beschädigt";
        QTest::newRow("other root") << QByteArray("<Kasse/>") << "kein Export";
        QTest::newRow("unknown vehicle") << QByteArray(Export).replace("fahrzeug=\"M-AB 2\"", "fahrzeug=\"X\"") << "Zeile 9: Die Fahrt nennt ein Fahrzeug";
        QTest::newRow("arrival first") << QByteArray(Export).replace("2020-03-03T17:30:00", "2020-03-03T16:00:00") << "Abfahrt und Ankunft";
        QTest::newRow("kilometres back") << QByteArray(Export).replace("kmAnkunft=\"520\"", "kmAnkunft=\"400\"") << "Kilometerstände";
        QTest::newRow("receipt amount") << QByteArray(Export).replace("61.50", "viel") << "Betrag des Belegs";
        QTest::newRow("no trip") << QByteArray("<Fahrtenbuch><Fahrzeug kennzeichen=\"A\"/></Fahrtenbuch>") << "keine Fahrt";
        QTest::newRow("empty") << QByteArray() << "leer";
    }
    void refusesADamagedExport()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString file = writeFile(m_home->path() + "/export.xml", bytes);
        bool stayed = false;
        testkit::InteractionScript s;
        s.answerDialog([&](QDialog* d) {
             auto* w = qobject_cast<rsWizzardDialog*>(d);
             QVERIFY(w->next());
             w->currentPage()->findChild<QLineEdit*>("fabuXmlFile")->setText(file);
             stayed = !w->next() && w->currentIndex() == 1;
         })
            .answerButton(0);
        runCommand();
        QVERIFY(stayed);
        QCOMPARE(s.asked().at(1).title, QStringLiteral("Fehler"));
        QVERIFY2(s.asked().at(1).text.contains(message), qPrintable(s.asked().at(1).text));
        QCOMPARE(count("SELECT COUNT(*) FROM fabuFahrzeuge"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM fabuFahrten"), 1);
    }
};

QTEST_MAIN(TstFabuXmlImport)
#include "tst_fabuxmlimport.moc"
