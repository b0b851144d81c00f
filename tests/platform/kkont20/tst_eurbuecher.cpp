// The books read for the law: the shipped chart, the bookings of a year into the profit sheet,
// damaged books refused with the booking named, the VAT of a period.
#include "kkont20/eurbuecher.h"
#include "kkont20/kontoglobal.h"
#include "kcore20/data/eurotype.h"
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
qint64 cents(const char* text) { return EuroType::fromString(QString::fromUtf8(text)).getCent(); }

// What the law takes from the books: the profit sheet's Kennzahlen and the VAT lines of 2020,
// or that they were refused.
struct Ergebnis
{
    bool gewinnOk = false;
    QMap<int, qint64> kennzahlen;
    bool ustOk = false;
    QStringList ust;
    QString fehler;
};

Ergebnis ergebnis(QSqlDatabase& db)
{
    Ergebnis e;
    const EurGewinn::Blatt b = EurBuecher::gewinn(db, 2020);
    e.gewinnOk = b.ok;
    if (b.ok)
        e.kennzahlen = b.kennzahlen;
    e.fehler = b.fehler.join('\n');
    QVector<EurBuecher::UStPosten> posten;
    e.ustOk = EurBuecher::umsatzsteuerPosten(db, QDate(2020, 1, 1), QDate(2020, 12, 31), posten, nullptr);
    for (const EurBuecher::UStPosten& p : posten)
        e.ust << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                     .arg(p.buchung)
                     .arg(p.datum.toString(Qt::ISODate))
                     .arg(p.konto)
                     .arg(p.schluessel)
                     .arg(p.satz)
                     .arg(p.brutto)
                     .arg(p.steuer)
                     .arg(p.vorsteuer * 2 + p.abziehbar);
    // The lines come in the order of their ids, which says nothing.
    e.ust.sort();
    return e;
}

// Damaged books are refused, or the damage touched nothing the law reads: never other figures.
QString abweichung(const Ergebnis& vorher, const Ergebnis& nachher)
{
    if (nachher.gewinnOk && nachher.kennzahlen != vorher.kennzahlen)
        return QStringLiteral("Gewinn %1 statt %2").arg(nachher.kennzahlen.value(219)).arg(vorher.kennzahlen.value(219));
    if (nachher.ustOk && nachher.ust != vorher.ust)
        return QStringLiteral("Umsatzsteuer %1 statt %2").arg(nachher.ust.join(", "), vorher.ust.join(", "));
    return {};
}
} // namespace

class TestEurBuecher : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        m_books.reset(new KontoGlobal);
        QVERIFY(m_books->open(m_dir->filePath("konten.sqlite")));
        m_books->setJahr(2020);
        QString error;
        QVERIFY2(EurBuecher::kontenplanEinrichten(*db(), "SKR03", &error), qPrintable(error));
    }
    void cleanup()
    {
        m_books.reset();
        m_dir.reset();
    }

    void shippedChartIsInstalledOnce()
    {
        QCOMPARE(EurBuecher::kontenplaene(), QStringList{"SKR03"});
        QCOMPARE(m_books->getKontenplanName(), QStringLiteral("SKR03"));
        QSqlQuery q(*db());
        QVERIFY(q.exec("SELECT Art, EuerKz, Vezaveschluessel FROM eurKontenplan WHERE Nummer = 8400") && q.next());
        QCOMPARE(q.value(0).toInt(), int(EurGewinn::Kontoart::Einnahme));
        QCOMPARE(q.value(1).toInt(), 112);
        QCOMPARE(q.value(2).toInt(), 1);
        QString error;
        QVERIFY(!EurBuecher::kontenplanEinrichten(*db(), "SKR03", &error));
        QCOMPARE(error, QStringLiteral("Die Buchhaltung hat bereits einen Kontenplan."));
        QVERIFY(!EurBuecher::kontenplanEinrichten(*db(), "SKR99", &error));
    }

    // A year of bookings on the shipped chart, worked by hand: 11.900 income at 19 % (10.000 +
    // 1.900), office supplies 119 (100 + 19), a meal 119 (70 deductible, 30 not, 19 input tax),
    // trade tax 500 (§ 4 Abs. 5b EStG), the December VAT paid on 10 January 2021 for 2020
    // (§ 11 Abs. 2 Satz 2 EStG) 1.862, money taken out 1.000, a laptop 1.785 (1.500 net over 3
    // years from March: 416,67; input tax 285). Profit: 11.900 − 100 − 19 − 70 − 19 − 1.862 − 285
    // − 416,67 = 9.128,33.
    void yearOfBookingsOnTheShippedChart()
    {
        book(1, "2020-02-03", 1200, 8400, "11900,00", 1);
        book(2, "2020-02-10", 4930, 1200, "119,00", 9);
        book(3, "2020-03-01", 4650, 1000, "119,00", 9);
        book(4, "2020-05-15", 4320, 1200, "500,00", 0);
        book(5, "2021-01-10", 1780, 1200, "1862,00", 0, 2020);
        book(6, "2020-06-30", 1800, 1200, "1000,00", 0);
        book(7, "2020-03-15", 430, 1200, "1785,00", 9);
        exec("INSERT INTO eurAnlagen (ID, Bezeichnung, Konto, Anschaffung, Kosten, Nutzungsdauer, Art, Kennzahl, Buchungsnummer) "
             "VALUES (1, 'Laptop', 430, '2020-03-15', 150000, 3, 0, 130, 7)");
        exec("UPDATE eurVerbuchtBuchungszeilen SET Anlage = 1 WHERE Buchungsnummer = 7");
        // A booking of the next year stays out.
        book(8, "2021-02-01", 1200, 8400, "5000,00", 1);
        const EurGewinn::Blatt b = EurBuecher::gewinn(*db(), 2020);
        QVERIFY2(b.ok, qPrintable(b.fehler.join('\n')));
        QCOMPARE(b.betrag(112), cents("10000,00"));
        QCOMPARE(b.betrag(140), cents("1900,00"));
        QCOMPARE(b.betrag(183), cents("100,00"));
        QCOMPARE(b.betrag(175), cents("70,00"));
        QCOMPARE(b.betrag(165), cents("30,00"));
        QCOMPARE(b.betrag(185), cents("323,00"));
        QCOMPARE(b.betrag(168), cents("500,00"));
        QCOMPARE(b.betrag(186), cents("1862,00"));
        QCOMPARE(b.betrag(130), cents("416,67"));
        QCOMPARE(b.betrag(122), cents("1000,00"));
        QCOMPARE(b.gewinn, cents("9128,33"));
    }

    // Damaged books are refused whole and each damage names its booking; nothing drops out
    // silently (a profit of 740 € read as -260 € when the income line is skipped).
    void damagedBooksAreRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("amount not a number") << "UPDATE eurVerbuchtBuchungszeilen SET Betrag = 'viel' WHERE Buchungsnummer = 1"
                                             << "Buchung 1 (Zeile 1): Der Betrag „viel“ ist kein Betrag in Cent.";
        QTest::newRow("amount in euros with decimals") << "UPDATE eurVerbuchtBuchungszeilen SET Betrag = 1000.5 WHERE Buchungsnummer = 1"
                                                       << "Buchung 1 (Zeile 1): Der Betrag „1000.5“ ist kein Betrag in Cent.";
        QTest::newRow("huge amount")
            << "UPDATE eurVerbuchtBuchungszeilen SET Betrag = 9223372036854775807 WHERE Buchungsnummer = 1"
            << "Buchung 1 (Zeile 1): Der Betrag 92.233.720.368.547.758,07 € liegt nicht zwischen 0,01 € und 999.999.999.999,99 €.";
        QTest::newRow("negative amount") << "UPDATE eurVerbuchtBuchungszeilen SET Betrag = -100 WHERE Buchungsnummer = 2"
                                         << "Buchung 2 (Zeile 2): Der Betrag -1,00 € liegt nicht zwischen";
        QTest::newRow("unreadable date") << "UPDATE eurVerbucht SET Belegdatum = '31.12.2020' WHERE Buchungsnummer = 1"
                                         << "Buchung 1 (Zeile 1): Das Belegdatum „31.12.2020“ ist kein gültiges Datum.";
        QTest::newRow("impossible day") << "UPDATE eurVerbucht SET Belegdatum = '2020-02-30' WHERE Buchungsnummer = 1"
                                        << "Buchung 1 (Zeile 1): Das Belegdatum „2020-02-30“ ist kein gültiges Datum.";
        QTest::newRow("no date") << "UPDATE eurVerbucht SET Belegdatum = NULL WHERE Buchungsnummer = 1"
                                 << "Buchung 1 (Zeile 1): Das Belegdatum „“ ist kein gültiges Datum.";
        QTest::newRow("date with a time") << "UPDATE eurVerbucht SET Belegdatum = '2020-03-01 12:00' WHERE Buchungsnummer = 1"
                                          << "Buchung 1 (Zeile 1): Das Belegdatum „2020-03-01 12:00“ ist kein gültiges Datum.";
        QTest::newRow("debit or credit neither") << "UPDATE eurVerbuchtBuchungszeilen SET Haben = 2 WHERE Buchungsnummer = 1"
                                                 << "Buchung 1 (Zeile 1): Die Angabe Soll oder Haben „2“ ist ungültig.";
        QTest::newRow("account missing from the chart") << "UPDATE eurVerbuchtBuchungszeilen SET Gegenkonto = 9999 WHERE Buchungsnummer = 1"
                                                        << "Buchung 1 (Zeile 1): Das Konto 9999 steht nicht im Kontenplan.";
        QTest::newRow("VAT key not a number") << "UPDATE eurVerbuchtBuchungszeilen SET Vezaveschluessel = 'neun' WHERE Buchungsnummer = 1"
                                              << "Buchung 1 (Zeile 1): Der Steuerschlüssel „neun“ ist keine Zahl.";
        QTest::newRow("account not a number") << "UPDATE eurVerbuchtBuchungszeilen SET Konto = 'Bank' WHERE Buchungsnummer = 1"
                                              << "Buchung 1 (Zeile 1): Die Kontonummer ist keine Zahl.";
        QTest::newRow("unknown VAT key") << "UPDATE eurVerbuchtBuchungszeilen SET Vezaveschluessel = 77 WHERE Buchungsnummer = 1"
                                         << "Buchung 1 (Zeile 1): Den Steuerschlüssel 77 gibt es nicht.";
        QTest::newRow("line without booking")
            << "INSERT INTO eurVerbuchtBuchungszeilen (Buchungsnummer, Konto, Gegenkonto, Betrag) VALUES (9, 1200, 8400, 100)"
            << "Die Buchungszeile 3 gehört zu keiner Buchung (Buchungsnummer 9).";
        QTest::newRow("year named outside the ten days") << "UPDATE eurVerbucht SET Wirtschaftsjahr = 2019 WHERE Buchungsnummer = 2"
                                                         << "Buchung 2 (Zeile 2): Das Wirtschaftsjahr 2019 passt nicht zum Belegdatum 02.05.2020";
        QTest::newRow("booking without its line") << "DELETE FROM eurVerbuchtBuchungszeilen WHERE Buchungsnummer = 1"
                                                  << "Die Buchung 1 hat keine Buchungszeile.";
        QTest::newRow("revenue account without class") << "UPDATE eurKontenplan SET Klasse = NULL, Art = 0 WHERE Nummer = 8100"
                                                       << "Das Konto 8100 hat keine Kontenklasse.";
        QTest::newRow("revenue account of a class not in the chart") << "UPDATE eurKontenplan SET Klasse = 7, Art = 0 WHERE Nummer = 8100"
                                                                     << "Das Konto 8100 hat die unbekannte Kontenklasse „7“.";
        QTest::newRow("unknown kind of account") << "UPDATE eurKontenplan SET Art = 99 WHERE Nummer = 8100"
                                                 << "Das Konto 8100 hat die unbekannte Kontoart „99“.";
        QTest::newRow("Kennzahl outside the form") << "UPDATE eurKontenplan SET EuerKz = 999 WHERE Nummer = 8100"
                                                   << "Das Konto 8100 nennt die unbekannte Kennzahl „999“ der Anlage EÜR.";
        QTest::newRow("VAT rate not a number") << "UPDATE eurVezaveschluessel SET Satz = 'x' WHERE Vezaveschluessel = 1"
                                               << "Der Steuerschlüssel 1 hat keinen gültigen Steuersatz („x“).";
        QTest::newRow("VAT rate missing") << "UPDATE eurVezaveschluessel SET Satz = NULL WHERE Vezaveschluessel = 1"
                                          << "Der Steuerschlüssel 1 hat keinen gültigen Steuersatz („“).";
        QTest::newRow("VAT rate beyond every range") << "UPDATE eurVezaveschluessel SET Satz = 1e308 WHERE Vezaveschluessel = 1"
                                                     << "Der Steuerschlüssel 1 hat keinen gültigen Steuersatz";
        QTest::newRow("VAT rate the law does not know") << "UPDATE eurVezaveschluessel SET Satz = 17 WHERE Vezaveschluessel = 1"
                                                        << "Der Steuerschlüssel 1 hat keinen gültigen Steuersatz („17“).";
        QTest::newRow("VAT status unreadable") << "INSERT INTO eurEinstellungen (Schluessel, Wert) VALUES ('Umsatzbesteuerung', 'x')"
                                               << "Die Einstellung „Umsatzbesteuerung“ hat den ungültigen Wert „x“.";
        QTest::newRow("line without its account") << "UPDATE eurVerbuchtBuchungszeilen SET Gegenkonto = 0 WHERE Buchungsnummer = 2"
                                                  << "1 Buchungszeilen des Jahres 2020 haben noch kein Konto.";
    }
    void damagedBooksAreRefused()
    {
        QFETCH(QString, damage);
        QFETCH(QString, fehler);
        book(1, "2020-03-01", 1200, 8100, "1000,00", 0);
        book(2, "2020-05-02", 4930, 1200, "260,00", 0);
        QCOMPARE(EurBuecher::gewinn(*db(), 2020).gewinn, cents("740,00"));
        exec(damage);
        const EurGewinn::Blatt b = EurBuecher::gewinn(*db(), 2020);
        QVERIFY(!b.ok);
        QVERIFY2(b.fehler.join('\n').contains(fehler), qPrintable(b.fehler.join('\n')));
    }

    // Every value of every table damaged in turn, one at a time, with what damage writes
    // into a column: a NULL, a text, a blob, a real, numbers beyond every range. The books are
    // refused or give the figures of the sound books, never others.
    void oneDamagedValueIsRefusedOrChangesNothing()
    {
        bookTheFixture();
        const Ergebnis sound = ergebnis(*db());
        QVERIFY2(sound.gewinnOk && sound.ustOk, qPrintable(sound.fehler));
        QCOMPARE(sound.kennzahlen.value(219), cents("888,00"));
        QCOMPARE(sound.kennzahlen.value(122), cents("200,00"));
        QCOMPARE(sound.ust.size(), 4);

        const QStringList damages{"NULL", "'x'", "X'FF00'", "0.5", "1e308", "-1e308", "-1", "9223372036854775807", "99999999999999999"};
        QStringList tables;
        QSqlQuery t(*db());
        QVERIFY(t.exec("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
        while (t.next())
            tables << t.value(0).toString();
        QVERIFY(tables.contains("eurVerbuchtBuchungszeilen") && tables.contains("eurVezaveschluessel"));
        int applied = 0, refused = 0;
        QStringList wrong;
        for (const QString& table : tables) {
            QStringList columns;
            QSqlQuery c(*db());
            QVERIFY(c.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
            while (c.next())
                columns << c.value(1).toString();
            // The rows the bookings use, and a few more of the chart's tables.
            QString rows = QStringLiteral("SELECT rowid FROM %1").arg(table);
            if (table == "eurKontenplan")
                rows += " WHERE Nummer IN (1200, 8400, 8300, 4930, 4320, 430, 1800) OR Nummer = (SELECT MIN(Nummer) FROM eurKontenplan)";
            else if (table == "eurVezaveschluessel")
                rows += " WHERE Vezaveschluessel IN (0, 1, 2, 9)";
            else if (table == "eurKontenklassen")
                rows += " WHERE Klasse IN (0, 1, 4, 8)";
            else if (table != "eurVerbucht" && table != "eurVerbuchtBuchungszeilen")
                rows += " LIMIT 3";
            QList<qint64> rowids;
            QSqlQuery r(*db());
            QVERIFY2(r.exec(rows), qPrintable(rows));
            while (r.next())
                rowids << r.value(0).toLongLong();
            for (const QString& column : columns)
                for (qint64 rowid : rowids)
                    for (const QString& damage : damages) {
                        QVERIFY(db()->transaction());
                        QSqlQuery u(*db());
                        const QString sql = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE rowid = %4").arg(table, column, damage).arg(rowid);
                        // Constraints refuse some damage at the door (NOT NULL, the key's type).
                        if (u.exec(sql) && u.numRowsAffected() == 1) {
                            ++applied;
                            const Ergebnis damaged = ergebnis(*db());
                            refused += !damaged.gewinnOk;
                            const QString why = abweichung(sound, damaged);
                            if (!why.isEmpty())
                                wrong << sql + ": " + why;
                        }
                        QVERIFY(db()->rollback());
                    }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 10).join('\n')));
        QVERIFY(applied > 500);
        QVERIFY(refused > applied / 10);
        QCOMPARE(ergebnis(*db()).kennzahlen, sound.kennzahlen);
    }

    // The file damaged: each byte of every index page in turn, and the b-tree header of every
    // page. SQLite's own check finds what the rows would hide (an index that no longer matches
    // its table), so the books are refused or unchanged; a file that does not open is refused.
    void damagedPagesAreRefusedOrChangeNothing()
    {
        bookTheFixture();
        const Ergebnis sound = ergebnis(*db());
        QVERIFY(sound.gewinnOk);
        QList<int> indexPages;
        QSqlQuery q(*db());
        QVERIFY(q.exec("SELECT rootpage FROM sqlite_master WHERE type = 'index'"));
        while (q.next())
            indexPages << q.value(0).toInt();
        QVERIFY(q.exec("PRAGMA page_size") && q.next());
        const int pageSize = q.value(0).toInt();
        q.finish();
        const QString path = m_dir->filePath("konten.sqlite");
        m_books.reset();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        f.close();
        QVERIFY(!indexPages.isEmpty() && original.size() % pageSize == 0);
        const int pages = original.size() / pageSize;

        QList<QPair<int, int>> hits;   // offset, length
        for (int page = 1; page <= pages; ++page) {
            const int start = (page - 1) * pageSize + (page == 1 ? 100 : 0);
            for (int i = 0; i < 12; ++i)
                hits << qMakePair(start + i, 1);
            if (indexPages.contains(page))
                for (int i = 0; i < pageSize - (page == 1 ? 100 : 0); i += 3)
                    hits << qMakePair(start + i, 3);
        }
        const QString copy = m_dir->filePath("beschaedigt.sqlite");
        QStringList wrong;
        int refused = 0;
        for (const auto& hit : hits) {
            QByteArray bytes = original;
            for (int i = 0; i < hit.second; ++i)
                bytes[hit.first + i] = char(bytes.at(hit.first + i) ^ 0x5A);
            QFile::remove(copy);
            QFile out(copy);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
            out.close();
            {
                QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "beschaedigt");
                c.setDatabaseName(copy);
                c.setConnectOptions("QSQLITE_OPEN_READONLY");
                if (c.open()) {
                    const Ergebnis damaged = ergebnis(c);
                    refused += !damaged.gewinnOk;
                    const QString why = abweichung(sound, damaged);
                    if (!why.isEmpty())
                        wrong << QStringLiteral("Byte %1: %2").arg(hit.first).arg(why);
                } else {
                    ++refused;
                }
                c.close();
            }
            QSqlDatabase::removeDatabase("beschaedigt");
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 10).join('\n')));
        // The index pages' damage is found.
        QVERIFY(refused > 0);
    }

    // The VAT of a period for the advance return: by key and voucher date; input tax on gifts over
    // the limit is not deductible; small business books give none.
    void vatOfAPeriod()
    {
        book(1, "2020-03-31", 1200, 8400, "1190,00", 1);
        book(2, "2020-04-01", 1200, 8405, "1160,00", 3);
        book(3, "2020-04-02", 4930, 1200, "119,00", 9);
        book(4, "2020-04-03", 4630, 1200, "59,50", 9, 0, "Schmidt");
        QVector<EurBuecher::UStPosten> posten;
        QString error;
        QVERIFY2(EurBuecher::umsatzsteuerPosten(*db(), QDate(2020, 4, 1), QDate(2020, 6, 30), posten, &error), qPrintable(error));
        QCOMPARE(posten.size(), 3);
        QCOMPARE(posten.at(0).schluessel, 3);
        QCOMPARE(posten.at(0).satz, 1600);
        QVERIFY(!posten.at(0).vorsteuer);
        QCOMPARE(posten.at(0).netto, cents("1000,00"));
        QCOMPARE(posten.at(0).steuer, cents("160,00"));
        QCOMPARE(posten.at(1).steuer, cents("19,00"));
        QVERIFY(posten.at(1).vorsteuer && posten.at(1).abziehbar);
        QCOMPARE(posten.at(2).konto, 4630);
        QVERIFY(!posten.at(2).abziehbar);
        exec("INSERT INTO eurEinstellungen (Schluessel, Wert) VALUES ('Umsatzbesteuerung', 'klein')");
        QVERIFY(EurBuecher::umsatzsteuerPosten(*db(), QDate(2020, 4, 1), QDate(2020, 6, 30), posten, &error));
        QVERIFY(posten.isEmpty());
    }

private:
    QSqlDatabase* db() { return m_books->GetDBConnectKonto_Ptr(); }
    // A small year worked by hand: income 1.190 at 19 % (1.000 + 190) and 107 at 7 % (100 + 7),
    // office supplies 119 (100 + 19 input tax), trade tax 50 (§ 4 Abs. 5b EStG), a machine of
    // 1.190 in July (1.000 net over 5 years: 6 of 60 months, 100; input tax 190), 200 taken out.
    // Profit: 1.000 + 100 + 197 − 100 − 19 − 190 − 100 = 888.
    void bookTheFixture()
    {
        exec("INSERT OR REPLACE INTO eurEinstellungen (Schluessel, Wert) VALUES ('Umsatzbesteuerung', 'regel'), ('Versteuerung', 'ist')");
        book(1, "2020-03-01", 1200, 8400, "1190,00", 1);
        book(2, "2020-04-10", 1200, 8300, "107,00", 2);
        book(3, "2020-05-02", 4930, 1200, "119,00", 9);
        book(4, "2020-06-01", 4320, 1200, "50,00", 0);
        book(5, "2020-07-15", 430, 1200, "1190,00", 9);
        exec("INSERT INTO eurAnlagen (ID, Bezeichnung, Konto, Anschaffung, Kosten, Nutzungsdauer, Art, Kennzahl, Buchungsnummer) "
             "VALUES (1, 'Maschine', 430, '2020-07-15', 100000, 5, 0, 130, 5)");
        exec("UPDATE eurVerbuchtBuchungszeilen SET Anlage = 1 WHERE Buchungsnummer = 5");
        book(6, "2020-08-01", 1800, 1200, "200,00", 0);
    }
    void exec(const QString& sql)
    {
        QSqlQuery q(*db());
        QVERIFY2(q.exec(sql), qPrintable(sql));
    }
    // One booking of one line: debit account, credit account, gross amount, VAT key.
    void book(int nr, const char* date, int soll, int haben, const char* amount, int key, int year = 0, const QString& recipient = {})
    {
        QSqlQuery q(*db());
        q.prepare("INSERT INTO eurVerbucht (Buchungsnummer, Belegdatum, Buchungsdatum, Wirtschaftsjahr) VALUES (?, ?, ?, ?)");
        q.addBindValue(nr);
        q.addBindValue(QString::fromLatin1(date));
        q.addBindValue(QString::fromLatin1(date));
        q.addBindValue(year);
        QVERIFY(q.exec());
        q.prepare("INSERT INTO eurVerbuchtBuchungszeilen (Buchungsnummer, Buchungstext, Konto, Gegenkonto, Betrag, Haben, "
                  "Vezaveschluessel, Empfaenger) VALUES (?, 'Test', ?, ?, ?, 0, ?, ?)");
        q.addBindValue(nr);
        q.addBindValue(soll);
        q.addBindValue(haben);
        q.addBindValue(cents(amount));
        q.addBindValue(key);
        q.addBindValue(recipient);
        QVERIFY(q.exec());
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<KontoGlobal> m_books;
};

QTEST_MAIN(TestEurBuecher)
#include "tst_eurbuecher.moc"
