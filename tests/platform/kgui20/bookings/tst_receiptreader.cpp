#include "kgui20/bookings/receiptreader.h"
#include <QtTest>

using QOR::ReceiptReader;
using QOR::ReceiptReading;

// Invoice texts as a PDF's text layer gives them: the invoice date and the gross total are
// found, net sums, subtotals, tax lines and other dates are not taken for them.
class TstReceiptReader : public QObject
{
    Q_OBJECT

private slots:
    void readsDateAndTotal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<qint64>("cents");   // -1: no amount
        QTest::newRow("invoice with net, tax and total")
            << "Meier GmbH\nLieferdatum 01.10.2019\nRechnungsdatum: 14.10.2019\nReparatur 100,00 €\n"
               "Zwischensumme netto 100,00 €\nzzgl. 19 % MwSt. 19,00 €\nGesamtbetrag 119,00 €\nZahlbar bis 28.10.2019"
            << QDate(2019, 10, 14) << qint64(11900);
        QTest::newRow("table: label above its value")
            << "Rechnungsdatum\n03.05.2019\nRechnungsbetrag\n1.234,56 EUR" << QDate(2019, 5, 3) << qint64(123456);
        QTest::newRow("receipt: first date, plain sum")
            << "Bäckerei Korn\n07.11.19 08:12\n2 Brötchen 0,90\nSumme 0,90\nMwSt 7 % 0,06" << QDate(2019, 11, 7) << qint64(90);
        QTest::newRow("total wins over an earlier sum")
            << "Datum 02.02.2020\nSumme 50,00\nGesamtsumme 59,50" << QDate(2020, 2, 2) << qint64(5950);
        QTest::newRow("credit note") << "Gutschrift vom 31.01.2020\nGesamtbetrag -25,00 €" << QDate(2020, 1, 31) << qint64(-2500);
        QTest::newRow("no figures") << "Vielen Dank für Ihren Einkauf" << QDate() << qint64(-1);
        QTest::newRow("impossible date skipped") << "31.02.2019 Beleg\nBelegdatum 28.02.2019" << QDate(2019, 2, 28) << qint64(-1);
    }
    void readsDateAndTotal()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(qint64, cents);
        const ReceiptReading r = ReceiptReader::readText(text);
        QCOMPARE(r.date, date);
        QCOMPARE(r.hasAmount, cents != -1);
        if (cents != -1)
            QCOMPARE(r.cents, cents);
    }

    // Anything but a readable PDF gives nothing, and nothing breaks.
    void otherBytesGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n", 8);
        QTest::newRow("cut-off pdf") << QByteArray("%PDF-1.4\n1 0 obj <<");
    }
    void otherBytesGiveNothing()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(ReceiptReader::readPdf(bytes).isEmpty());
    }
};

QTEST_MAIN(TstReceiptReader)
#include "tst_receiptreader.moc"
