// The invoice book of the accounts module: customers and articles read from CSV (a damaged file
// changes nothing), the customers written for serial letters and as contacts, the open invoices
// as calendar entries.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/program/project.h"
#include "kkont20/kontoglobal.h"
#include "testkit/testkit.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {
// An existing file is overwritten, which the second import in customersAndArticlesFromCsv relies
// on. A file written only in part counts as failed and gives an empty path.
QString write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? path : QString();
}
// A missing file reads as empty, so an export that was never written fails at the comparison of
// its content.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Ten columns; a data row needs nine semicolons even when most of its fields are empty.
const QByteArray CustomerHeader = "Kundennummer;Anrede;Vorname;Name;Firma;Straße;PLZ;Ort;E-Mail;Telefon\n";
} // namespace

class TestInvoiceBook : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    // Owned here; rs_setCommonMainWindow() gets only the raw pointer, so that pointer must be
    // taken back before the window is destroyed.
    std::unique_ptr<rsDroMainWindow> m_win;

    KontoGlobal* books() { return KontoGlobal::forCase(ProjektIndex::activeIndex()); }
    // Joins the fields of each record with '|', so an empty field shows as two bars side by side.
    // A statement that fails gives an empty list, as does one that finds no rows.
    QStringList rows(const QString& sql)
    {
        QStringList out;
        QSqlQuery q(*books()->GetDBConnectKonto_Ptr());
        if (q.exec(sql))
            while (q.next()) {
                QStringList f;
                for (int i = 0; i < q.record().count(); ++i)
                    f << q.value(i).toString();
                out << f.join('|');
            }
        return out;
    }

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        testkit::resetProgram(0x1 | 0x200);
        QOR::Project::setCurrentModi(0x200);
        m_win.reset(new rsDroMainWindow);
        // The window must exist before it is registered, and cleanup() undoes both steps in
        // reverse order.
        rs_setCommonMainWindow(m_win.get());
        // The database lies in the temporary home, so each test and each data row starts with its
        // own new file.
        QVERIFY(books()->open(m_home->path() + "/konten.db"));
    }
    void cleanup()
    {
        // Closed first, while the folder that holds the database file still exists.
        books()->close();
        // Clears the registered pointer before the window goes, or it would point to a destroyed
        // object.
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        m_home.reset();
    }

    void customersAndArticlesFromCsv()
    {
        testkit::InteractionScript s;
        // Customer 2 has a firm but no personal name. The firm contains the separator, so it
        // stands in quotes and must still arrive as one field.
        const QString customers = write(m_home->path() + "/kunden.csv",
                                        CustomerHeader + "1;Frau;Erika;Muster;;Hauptstr. 1;50667;Köln;erika@example.com;0221 1\n"
                                                         "2;;;;\"Bau; Söhne GmbH\";Weg 2;10115;Berlin;;\n");
        s.answerText(customers).answerButton(0);
        m_win->specialAction("importrebcsv");
        QCOMPARE(s.last().text, QStringLiteral("2 Kunden wurden übernommen."));
        QCOMPARE(rows("SELECT Kundennummer, Name, Firma, Ort FROM rebKunden ORDER BY 1"),
                 (QStringList{"1|Muster||Köln", "2||Bau; Söhne GmbH|Berlin"}));
        // Importing again replaces by number.
        write(customers, CustomerHeader + "1;Frau;Erika;Musterfrau;;Hauptstr. 1;50667;Köln;;\n");
        s.answerText(customers).answerButton(0);
        m_win->specialAction("importrebcsv");
        // Customer 2 is not in the second file yet stays, with its empty name: the import replaces
        // matching numbers and does not clear the table.
        QCOMPARE(rows("SELECT Name FROM rebKunden ORDER BY Kundennummer"), (QStringList{"Musterfrau", ""}));

        const QString articles = write(m_home->path() + "/artikel.csv", "Artikelnummer;Bezeichnung;Preis;Steuersatz\n"
                                                                        "A-1;Beratung je Stunde;95,00;19\nB-7;Fachbuch;1.234,50;7\n");
        s.answerText(articles).answerButton(0);
        m_win->specialAction("importrebcsvart");
        // Prices are stored in cents: 95,00 becomes 9500 and 1.234,50 becomes 123450, with the
        // thousands point dropped.
        QCOMPARE(rows("SELECT Artikelnummer, Preis, Steuersatz FROM rebArtikel ORDER BY 1"),
                 (QStringList{"A-1|9500|19", "B-7|123450|7"}));
        QCOMPARE(s.unexpected(), 0);
    }

    void damagedCsvIsRefusedWhole_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        const QByteArray good = "1;;Erika;Muster;;;;;;\n";
        QTest::newRow("wrong header") << "importrebcsv" << QByteArray("Nr;Name\n") + good << "Zeile 1: ";
        QTest::newRow("bad number") << "importrebcsv" << CustomerHeader + good + "x;;A;B;;;;;;\n" << "Zeile 3: ";
        // Only a first name is given. Name and firm are both empty here, whereas a firm alone is
        // enough for customer 2 in the test above.
        QTest::newRow("no name") << "importrebcsv" << CustomerHeader + good + "3;;A;;;;;;;\n" << "Zeile 3: ";
        // Four fields instead of ten; missing fields at the end are not filled up as empty.
        QTest::newRow("short line") << "importrebcsv" << CustomerHeader + good + "3;;A;B\n" << "Zeile 3: ";
        QTest::newRow("bad price") << "importrebcsvart" << QByteArray("Artikelnummer;Bezeichnung;Preis;Steuersatz\nA;B;teuer;19\n") << "Zeile 2: ";
        // The number 12 can be read, but it is refused as a tax rate; 19 and 7 pass in the test
        // above.
        QTest::newRow("bad rate") << "importrebcsvart" << QByteArray("Artikelnummer;Bezeichnung;Preis;Steuersatz\nA;B;1,00;12\n") << "Zeile 2: ";
    }
    void damagedCsvIsRefusedWhole()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        testkit::InteractionScript s;
        s.answerText(write(m_home->path() + "/x.csv", body)).answerButton(0);
        m_win->specialAction(action);
        QVERIFY2(s.last().text.startsWith(QStringLiteral("Die Datei kann nicht importiert werden: ") + reason), qPrintable(s.last().text));
        // Both tables are checked for each row, whichever of the two imports the action started.
        QVERIFY(rows("SELECT * FROM rebKunden").isEmpty());
        QVERIFY(rows("SELECT * FROM rebArtikel").isEmpty());
    }

    // Serial-letter CSV, vCard contacts and the open invoices' due dates as calendar entries.
    void exportsOfTheCustomers()
    {
        // The rows are put in by SQL, so the exports are tested without depending on the CSV
        // import.
        QSqlQuery q(*books()->GetDBConnectKonto_Ptr());
        QVERIFY(q.exec("INSERT INTO rebKunden (Kundennummer, Anrede, Vorname, Name, Firma, Strasse, PLZ, Ort, EMail) VALUES "
                       "(1, 'Frau', 'Erika', 'Muster', '', 'Hauptstr. 1', '50667', 'Köln', 'erika@example.com'), "
                       "(2, '', '', '', 'Bau; Söhne', 'Weg 2', '10115', 'Berlin', '')"));
        // Amounts are in cents and dates in ISO form. R-1 has no payment date and is open; R-2 was
        // paid on 2020-05-20.
        QVERIFY(q.exec("INSERT INTO rebRechnungen (Rechnungsnummer, Kundennummer, Datum, Faellig, Betrag, Bezahlt) VALUES "
                       "('R-1', 1, '2020-05-01', '2020-05-15', 11900, ''), ('R-2', 2, '2020-05-02', '2020-06-01', 500, '2020-05-20')"));
        testkit::InteractionScript s;
        const QString csv = m_home->path() + "/serienbrief.csv";
        s.answerText(csv).answerButton(0);
        m_win->specialAction("exportRebCsvKundenFuerSerienbriefe");
        // Eight columns, without customer number and telephone, and CRLF line ends. Customer 2
        // comes before customer 1, so the order is not that of the numbers.
        QCOMPARE(QString::fromUtf8(read(csv)), QStringLiteral("Anrede;Vorname;Name;Firma;Straße;PLZ;Ort;E-Mail\r\n"
                                                              ";;;\"Bau; Söhne\";Weg 2;10115;Berlin;\r\n"
                                                              "Frau;Erika;Muster;;Hauptstr. 1;50667;Köln;erika@example.com\r\n"));
        const QString vcf = m_home->path() + "/kontakte.vcf";
        s.answerText(vcf).answerButton(0);
        m_win->specialAction("syncReb001ContactsWithOutlook");
        const QString cards = QString::fromUtf8(read(vcf));
        QCOMPARE(cards.count("BEGIN:VCARD"), 2);
        // The parts of N are family name, first name, further names, prefix and suffix, so the
        // form of address goes to the fourth place.
        QVERIFY(cards.contains("N:Muster;Erika;;Frau;\r\n"));
        // A bare semicolon would split ORG into organisation and unit, so it is escaped with a
        // backslash.
        QVERIFY(cards.contains("ORG:Bau\\; Söhne\r\n"));
        const QString ics = m_home->path() + "/termine.ics";
        s.answerText(ics).answerButton(0);
        m_win->specialAction("syncReb001AppointmentsWithOutlook");
        const QString calendar = QString::fromUtf8(read(ics));
        QCOMPARE(calendar.count("BEGIN:VEVENT"), 1);   // the paid invoice is no appointment
        // The due date makes the entry, not the invoice date of 2020-05-01; VALUE=DATE makes it a
        // whole-day entry.
        QVERIFY(calendar.contains("DTSTART;VALUE=DATE:20200515\r\n"));
        // 11900 cents are shown as 119,00 €. The comma is escaped because it separates values in
        // iCalendar text.
        QVERIFY(calendar.contains("SUMMARY:Rechnung R-1 fällig: Erika Muster (119\\,00 €)\r\n"));
        QCOMPARE(s.unexpected(), 0);
    }
};

QTEST_MAIN(TestInvoiceBook)
#include "tst_invoicebook.moc"
