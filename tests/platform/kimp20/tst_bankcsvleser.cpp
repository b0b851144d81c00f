// The bank statement reader: the usual German headers, the account lines before the header, both
// encodings, good rows read and bad rows kept with their line, a header the user assigns.
#include "kimp20/bankcsvleser.h"
#include "testkit/testkit.h"
#include <QSet>
#include <QTextCodec>
#include <QtTest>

namespace {
QString write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? path : QString();
}

qint64 cents(const BankCsvLeser::Zeile& z) { return z.umsatz.betrag.getCent(); }
} // namespace

class TestBankCsvLeser : public QObject
{
    Q_OBJECT

private slots:
    // Exports of different banks: their header names, separators and date forms.
    void knownHeaders_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("zweck");
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<qint64>("betrag");
        QTest::newRow("savings bank, account lines first")
            << QByteArray("Kontonummer;DE89370400440532013000\nZeitraum;01.01.2020 - 31.12.2020\n\n"
                          "Buchungstag;Wertstellung;Buchungstext;Empfänger/Auftraggeber;Verwendungszweck;Betrag;Währung\n"
                          "02.01.2020;02.01.2020;Lastschrift;Telekom Deutschland GmbH;Rechnung 01/2020;-59,50;EUR\n")
            << "Telekom Deutschland GmbH" << "Rechnung 01/2020" << QDate(2020, 1, 2) << qint64(-5950);
        QTest::newRow("direct bank, quoted, thousands")
            << QByteArray("\"Buchungsdatum\";\"Valuta\";\"Auftraggeber / Begünstigter\";\"Verwendungszweck\";\"Umsatz in EUR\"\n"
                          "\"15.03.2020\";\"16.03.2020\";\"Müller & Söhne GmbH\";\"Rechnung 2020-7\";\"2.380,00\"\n")
            << "Müller & Söhne GmbH" << "Rechnung 2020-7" << QDate(2020, 3, 15) << qint64(238000);
        QTest::newRow("debit and credit columns, short year")
            << QByteArray("Datum;Name;Beschreibung;Soll;Haben\n05.06.20;Hausverwaltung Kunz;Büromiete;500,00;\n")
            << "Hausverwaltung Kunz" << "Büromiete" << QDate(2020, 6, 5) << qint64(-50000);
        QTest::newRow("ISO date, comma separated")
            << QByteArray("Buchungstag,Betrag,Verwendungszweck\n2020-12-30,\"12,00\",Zinsen\n")
            << "" << "Zinsen" << QDate(2020, 12, 30) << qint64(1200);
    }
    void knownHeaders()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QFETCH(QString, zweck);
        QFETCH(QDate, datum);
        QFETCH(qint64, betrag);
        testkit::TempHome home;
        BankCsvLeser::Ergebnis r;
        QString error;
        QVERIFY2(BankCsvLeser::lies(write(home.path() + "/auszug.csv", text), r, &error), qPrintable(error));
        QVERIFY2(r.fehler.isEmpty(), qPrintable(r.fehler.value(0).second));
        QCOMPARE(r.zeilen.size(), 1);
        QCOMPARE(r.zeilen.first().umsatz.name, name);
        QCOMPARE(r.zeilen.first().umsatz.text, zweck);
        QCOMPARE(r.zeilen.first().umsatz.datum, datum);
        QCOMPARE(cents(r.zeilen.first()), betrag);
    }

    // The same export in Windows-1252 reads the umlauts right.
    void windows1252()
    {
        testkit::TempHome home;
        const QString utf8 = QStringLiteral("Buchungstag;Empfänger;Verwendungszweck;Betrag\n02.01.2020;Bäckerei Öz;Präsentkorb;-45,00\n");
        const QByteArray ansi = QTextCodec::codecForName("Windows-1252")->fromUnicode(utf8);
        BankCsvLeser::Ergebnis r;
        QString error;
        QVERIFY2(BankCsvLeser::lies(write(home.path() + "/ansi.csv", ansi), r, &error), qPrintable(error));
        QCOMPARE(r.zeilen.size(), 1);
        QCOMPARE(r.zeilen.first().umsatz.name, QStringLiteral("Bäckerei Öz"));
        QCOMPARE(r.zeilen.first().umsatz.text, QStringLiteral("Präsentkorb"));
    }

    // Bad rows are listed with their line; the good ones around them come in.
    void badRowsNamed()
    {
        testkit::TempHome home;
        const QByteArray text = "Buchungstag;Verwendungszweck;Betrag;Währung\n"
                                "02.01.2020;Miete;-500,00;EUR\n"
                                "31.02.2020;Falsches Datum;-1,00;EUR\n"
                                "03.01.2020;Tippfehler;48.537,2x;EUR\n"
                                "04.01.2020;Fremdwährung;-10,00;USD\n"
                                "05.01.2020;\"offen;-3,00;EUR\n"
                                "06.01.2020;Nichts;0,00;EUR\n"
                                "07.01.2020;Honorar;1.190,00;EUR\n";
        BankCsvLeser::Ergebnis r;
        QString error;
        QVERIFY2(BankCsvLeser::lies(write(home.path() + "/auszug.csv", text), r, &error), qPrintable(error));
        QCOMPARE(r.zeilen.size(), 2);
        QCOMPARE(r.zeilen.at(0).zeile, 2);
        QCOMPARE(cents(r.zeilen.at(1)), qint64(119000));
        QList<int> lines;
        for (const auto& f : r.fehler)
            lines << f.first;
        QCOMPARE(lines, (QList<int>{3, 4, 5, 6, 7}));
        QCOMPARE(r.fehler.at(0).second, QStringLiteral("Das Datum „31.02.2020“ ist ungültig (erwartet TT.MM.JJJJ)."));
        QCOMPARE(r.fehler.at(1).second, QStringLiteral("Der Betrag „48.537,2x“ ist ungültig (erwartet -1.234,56)."));
        QCOMPARE(r.fehler.at(2).second, QStringLiteral("Die Währung „USD“ wird nicht übernommen; die Buchhaltung führt Euro."));
    }

    // Exports as banks write them (fixtures in Windows-1252 or UTF-8 with BOM, CRLF, preambles):
    // every booking read, pending rows and balance lines passed over as no bookings, not as faults.
    void bankLayouts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("offen");
        QTest::addColumn<int>("salden");
        QTest::addColumn<QString>("konto");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("zweck");
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<qint64>("betrag");
        QTest::newRow("giro account, cp1252, account lines, closing balance")
            << "girokonto-cp1252.csv" << 5 << 0 << 1 << "DE12500105170648489890" << "Stadtwerke Müllheim"
            << "Strom Abschlag Januar" << QDate(2019, 1, 2) << qint64(-123456);
        QTest::newRow("savings bank CAMT, all quoted, two-digit years, pending")
            << "sparkasse-camt.csv" << 2 << 1 << 0 << "DE44500105175407324931" << "Sportverein Grün-Weiß e.V."
            << "Beitrag Dezember" << QDate(2019, 12, 30) << qint64(-1500);
        QTest::newRow("direct bank, UTF-8 BOM, key;value preamble, two currency columns")
            << "direktbank-utf8.csv" << 2 << 0 << 0 << "DE27100500000123456789" << "Versicherung AG" << "Haftpflicht 2020"
            << QDate(2019, 12, 30) << qint64(-8990);
        QTest::newRow("broker bank, trailing separator, one text column, pending and balance")
            << "broker-offen.csv" << 2 << 1 << 1 << "1234567890" << "" << "Lastschrift Stadtwerke Strom Dezember"
            << QDate(2019, 12, 27) << qint64(-8000);
    }
    void bankLayouts()
    {
        QFETCH(QString, file);
        QFETCH(int, rows);
        QFETCH(int, offen);
        QFETCH(int, salden);
        QFETCH(QString, konto);
        QFETCH(QString, name);
        QFETCH(QString, zweck);
        QFETCH(QDate, datum);
        QFETCH(qint64, betrag);
        BankCsvLeser::Ergebnis r;
        QString error;
        QVERIFY2(BankCsvLeser::lies(QString::fromLocal8Bit(qgetenv("TELLUMAR_TESTDATA")) + "/bankexporte/" + file, r, &error),
                 qPrintable(error));
        QVERIFY2(r.fehler.isEmpty(), qPrintable(BankCsvLeser::fehlerListe(r.fehler, "\n")));
        QCOMPARE(r.zeilen.size(), rows);
        QCOMPARE(r.offen, offen);
        QCOMPARE(r.salden, salden);
        QCOMPARE(r.konto, konto);
        QCOMPARE(r.zeilen.first().umsatz.name, name);
        QCOMPARE(r.zeilen.first().umsatz.text, zweck);
        QCOMPARE(r.zeilen.first().umsatz.datum, datum);
        QCOMPARE(cents(r.zeilen.first()), betrag);
    }

    // Identity is the content: equal rows of one day are all kept, an overlapping later export under
    // another name shares the references of the rows it repeats, a changed amount is a new booking.
    void identityByContent()
    {
        testkit::TempHome home;
        const QByteArray head = "Kontonummer;DE02120300000000202051\nBuchungstag;Betrag;Empfänger;Verwendungszweck\n";
        const QByteArray a = head + "03.01.2019;-3,20;Bäckerei;Brötchen\n03.01.2019;-3,20;Bäckerei;Brötchen\n04.01.2019;-9,99;Kiosk;Zeitung\n";
        const QByteArray b = head + "03.01.2019;-3,20;Bäckerei;Brötchen\n03.01.2019;-3,20;Bäckerei;Brötchen\n04.01.2019;-9,99;Kiosk;Zeitung\n"
                                    "05.01.2019;-9,99;Kiosk;Zeitung\n04.01.2019;-9,98;Kiosk;Zeitung\n";
        BankCsvLeser::Ergebnis ra, rb;
        QString error;
        QVERIFY(BankCsvLeser::lies(write(home.path() + "/januar.csv", a), ra, &error));
        QVERIFY(BankCsvLeser::lies(write(home.path() + "/export (2).csv", b), rb, &error));
        QSet<QString> first, second;
        for (const BankCsvLeser::Zeile& z : ra.zeilen)
            first.insert(z.umsatz.referenz);
        for (const BankCsvLeser::Zeile& z : rb.zeilen)
            second.insert(z.umsatz.referenz);
        QCOMPARE(first.size(), 3);
        QCOMPARE(second.size(), 5);
        QVERIFY(second.contains(first));
        // The same rows under another account are other bookings.
        QList<BankCsvLeser::Zeile> other = ra.zeilen;
        BankCsvLeser::vergibReferenzen(other, "DE89370400440532013000");
        QVERIFY(!first.contains(other.first().umsatz.referenz));
    }

    // An unknown header: the choice starts from a guess by the values; a file without any header
    // read by an assignment keeps its first line as a booking.
    void guessAndHeaderless()
    {
        testkit::TempHome home;
        const QString path = write(home.path() + "/fremd.csv", "Tag;Wer;Wofür;Euro\n09.09.2019;Kunde A;Auftrag Malerarbeiten;250,00\n"
                                                               "10.09.2019;Kunde B;Auftrag;-1.250,00\n");
        BankCsvLeser::Ergebnis r;
        QString error;
        QVERIFY(!BankCsvLeser::lies(path, r, &error));
        QCOMPARE(r.beispiele.size(), 2);
        const QHash<int, int> guess = BankCsvLeser::vorschlag(r.spalten, r.beispiele);
        QCOMPARE(guess.value(BankCsvLeser::Datum, -1), 0);
        QCOMPARE(guess.value(BankCsvLeser::Betrag, -1), 3);
        QCOMPARE(guess.value(BankCsvLeser::Zweck, -1), 2);

        const QString bare = write(home.path() + "/ohnekopf.csv", "09.09.2019;250,00;Kunde A\n10.09.2019;-12,00;Kunde B\n");
        QVERIFY(!BankCsvLeser::lies(bare, r, &error));
        QVERIFY(BankCsvLeser::lies(bare, r, &error, {{BankCsvLeser::Datum, 0}, {BankCsvLeser::Betrag, 1}, {BankCsvLeser::Name, 2}}));
        QCOMPARE(r.zeilen.size(), 2);
        QCOMPARE(r.zeilen.first().umsatz.name, QStringLiteral("Kunde A"));
    }

    // Files that hold no statement are refused whole with the reason.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray("\n\n") << "Die Datei ist leer.";
        QTest::newRow("no date and amount") << QByteArray("Spalte A;Spalte B\n1;2\n")
                                            << "Die Datei hat keine Kopfzeile mit Buchungstag und Betrag.";
    }
    void refused()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        testkit::TempHome home;
        BankCsvLeser::Ergebnis r;
        QString error;
        QVERIFY(!BankCsvLeser::lies(write(home.path() + "/x.csv", text), r, &error));
        QCOMPARE(error, reason);
    }

    // An unknown header is read by the user's assignment, which is stored by the header's key.
    void assignedColumns()
    {
        testkit::TempHome home;
        const QString path = write(home.path() + "/fremd.csv", "Tag;Wer;Wofür;Euro\n09.09.2020;Kunde A;Auftrag;250,00\n");
        BankCsvLeser::Ergebnis r;
        QString error;
        QVERIFY(!BankCsvLeser::lies(path, r, &error));
        QCOMPARE(r.spalten, (QStringList{"Tag", "Wer", "Wofür", "Euro"}));
        const QHash<int, int> choice{{BankCsvLeser::Datum, 0}, {BankCsvLeser::Name, 1}, {BankCsvLeser::Zweck, 2}, {BankCsvLeser::Betrag, 3}};
        QCOMPARE(BankCsvLeser::ausText(BankCsvLeser::alsText(choice)), choice);
        QCOMPARE(BankCsvLeser::kopfSchluessel(r.spalten), BankCsvLeser::kopfSchluessel({" Tag", "Wer", "Wofür", "Euro"}));
        QVERIFY2(BankCsvLeser::lies(path, r, &error, choice), qPrintable(error));
        QCOMPARE(r.zeilen.size(), 1);
        QCOMPARE(r.zeilen.first().umsatz.name, QStringLiteral("Kunde A"));
        QCOMPARE(cents(r.zeilen.first()), qint64(25000));
    }
};

QTEST_GUILESS_MAIN(TestBankCsvLeser)
#include "tst_bankcsvleser.moc"
