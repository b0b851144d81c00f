#include "kbae20/steuerrecht/ustjahre.h"
#include "kbae20/steuerrecht/ustrecht.h"
#include <QtTest>

using namespace Steuerrecht;

namespace {
struct P
{
    UstArt art;
    int satz;
    qint64 netto;
};

UstEingaben voranmeldung(int zeitraum, const QList<P>& posten, qint64 vorsteuer = 0)
{
    UstEingaben e;
    e.form = UstEingaben::Voranmeldung;
    e.jahr = 2020;
    ustZeitraum(2020, zeitraum, &e.von, &e.bis);
    for (const P& p : posten)
        e.posten << UstPosten{p.art, p.satz, p.netto, 0};
    e.vorsteuerRechnungen = vorsteuer;
    return e;
}

UstEingaben jahreserklaerung(int jahr, const QList<P>& posten, qint64 vorsteuer, qint64 soll)
{
    UstEingaben e;
    e.form = UstEingaben::Jahreserklaerung;
    e.jahr = jahr;
    e.von = QDate(jahr, 1, 1);
    e.bis = QDate(jahr, 12, 31);
    for (const P& p : posten)
        e.posten << UstPosten{p.art, p.satz, p.netto, 0};
    e.vorsteuerRechnungen = vorsteuer;
    e.vorauszahlungssoll = soll;
    return e;
}

using Werte = QMap<QString, qint64>;
} // namespace

Q_DECLARE_METATYPE(UstEingaben)

class TestUstRecht : public QObject
{
    Q_OBJECT

private slots:
    void saetze_data()
    {
        QTest::addColumn<QDate>("tag");
        QTest::addColumn<int>("regel");
        QTest::addColumn<int>("ermaessigt");
        // § 12 Abs. 1, 2 UStG; § 28 Abs. 1, 2 UStG for 1 July to 31 December 2020.
        QTest::newRow("2019") << QDate(2019, 5, 1) << 190 << 70;
        QTest::newRow("30 June 2020") << QDate(2020, 6, 30) << 190 << 70;
        QTest::newRow("1 July 2020") << QDate(2020, 7, 1) << 160 << 50;
        QTest::newRow("31 December 2020") << QDate(2020, 12, 31) << 160 << 50;
        QTest::newRow("1 January 2021") << QDate(2021, 1, 1) << 190 << 70;
    }
    void saetze()
    {
        QFETCH(QDate, tag);
        QFETCH(int, regel);
        QCOMPARE(ustSatzAm(tag, false), regel);
        QFETCH(int, ermaessigt);
        QCOMPARE(ustSatzAm(tag, true), ermaessigt);
    }

    void berechnung_data()
    {
        QTest::addColumn<UstEingaben>("eingaben");
        QTest::addColumn<Werte>("erwartet");   // key -> cent; "<key>.BMG" the base
        QTest::addColumn<bool>("kleinunternehmer");

        // Q1 2020, mixed rates: bases to whole euros (10,000.49 -> 10,000; 2,500.99 -> 2,500), § 12 Abs. 1/2:
        // 1,900.00 + 175.00 = 2,075.00; less input tax 800.00 (§ 15 Abs. 1 Nr. 1) = 1,275.00 (Kz 83).
        QTest::newRow("Q1 2020 19 % and 7 %")
            << voranmeldung(41, {{UstArt::Steuerpflichtig, 190, 1000049}, {UstArt::Steuerpflichtig, 70, 250099}}, 80000)
            << Werte{{"Kz81.BMG", 1000000}, {"Kz81", 190000}, {"Kz86.BMG", 250000}, {"Kz86", 17500}, {"Kz66", 80000},
                     {"Ust.Umsatzsteuer", 207500}, {"Kz83", 127500}}
            << false;
        // Q3 2020, the rate change: 16 % of 20,000 = 3,200.00 and 5 % of 4,000 = 200.00 summed in Kz 35/36 (BMF
        // of 2020: lines 28); a June supply paid in July keeps 19 %: Kz 81 1,000 -> 190.00. 3,590.00 - 1,000.00.
        QTest::newRow("Q3 2020 16 %, 5 % and a June supply")
            << voranmeldung(43, {{UstArt::Steuerpflichtig, 160, 2000000}, {UstArt::Steuerpflichtig, 50, 400000},
                                 {UstArt::Steuerpflichtig, 190, 100000}},
                            100000)
            << Werte{{"Kz36.BMG", 2400000}, {"Kz36", 340000}, {"Kz81.BMG", 100000}, {"Kz81", 19000}, {"Kz83", 259000}}
            << false;
        // § 13b Abs. 1: a service of an Austrian business in August 2020, 5,000 at 16 % = 800.00 (Kz 46/47), deducted
        // in full (§ 15 Abs. 1 Nr. 4, Kz 67); with own sales of 1,000 at 16 % = 160.00 (Kz 35/36): Kz 83 160.00.
        QTest::newRow("reverse charge § 13b Abs. 1")
            << voranmeldung(8, {{UstArt::Rc13b1, 160, 500000}, {UstArt::Steuerpflichtig, 160, 100000}})
            << Werte{{"Kz47.BMG", 500000}, {"Kz47", 80000}, {"Kz67", 80000}, {"Kz36", 16000}, {"Ust.Vorsteuer", 80000}, {"Kz83", 16000}}
            << false;
        // § 1a: an acquisition of 3,000 in February 2020 at 19 % = 570.00 (Kz 89), deducted (Kz 61): nothing to pay.
        QTest::newRow("intra-community acquisition")
            << voranmeldung(2, {{UstArt::IgErwerb, 190, 300000}, {UstArt::IgLieferung, 0, 1234567}})
            << Werte{{"Kz89.BMG", 300000}, {"Kz89", 57000}, {"Kz61", 57000}, {"Kz41", 1234500}, {"Kz83", 0}}
            << false;
        // Credit note: a base of -500.50 at 19 % -> -500 -> -95.00 (§ 17 Abs. 1 UStG).
        QTest::newRow("credit note")
            << voranmeldung(3, {{UstArt::Steuerpflichtig, 190, -50050}})
            << Werte{{"Kz81.BMG", -50000}, {"Kz81", -9500}, {"Kz83", -9500}}
            << false;
        {
            // December 2020 with the permanent extension: 16 % of 5,000 = 800.00, input tax 200.00, special
            // prepayment 1,000.00 deducted (Kz 39, § 48 Abs. 4 UStDV): -400.00, a surplus.
            UstEingaben e = voranmeldung(12, {{UstArt::Steuerpflichtig, 160, 500000}}, 20000);
            e.sondervorauszahlungAbzug = 100000;
            QTest::newRow("special prepayment deducted") << e << Werte{{"Kz36", 80000}, {"Kz39", 100000}, {"Kz83", -40000}} << false;
        }
        {
            // § 19 for 2020: 2019 turnover 21,000 <= 22,000, expected 2020 30,000 <= 50,000: no tax, no input tax.
            UstEingaben e = voranmeldung(41, {{UstArt::Steuerpflichtig, 190, 500000}}, 10000);
            e.kleinunternehmer = true;
            e.umsatzVorjahr = 2100000;
            e.umsatzLaufendesJahr = 3000000;
            QTest::newRow("§ 19 2020 applies") << e << Werte{{"Kz81.BMG", 500000}, {"Kz81", 0}, {"Kz66", 0}, {"Kz83", 0}} << true;
        }
        {
            // A small business still owes § 13b tax, without deduction (§ 19 Abs. 1 Satz 3, 4): a building service of
            // 2,000 in September 2020 at 16 % (§ 13b Abs. 2 Nr. 4, Kz 84/85) = 320.00.
            UstEingaben e = voranmeldung(9, {{UstArt::Rc13bAndere, 160, 200000}});
            e.kleinunternehmer = true;
            e.umsatzVorjahr = 1000000;
            e.umsatzLaufendesJahr = 1000000;
            QTest::newRow("§ 19 with § 13b") << e << Werte{{"Kz85.BMG", 200000}, {"Kz85", 32000}, {"Ust.Vorsteuer", 0}, {"Kz83", 32000}} << true;
        }
        {
            // The same 21,000 of the previous year in 2019 exceeds 17,500 (§ 19 Abs. 1 Satz 1 UStG a. F.): 19 % of
            // 5,000 = 950.00 is due.
            UstEingaben e = jahreserklaerung(2019, {{UstArt::Steuerpflichtig, 190, 500000}}, 0, 0);
            e.kleinunternehmer = true;
            e.umsatzVorjahr = 2100000;
            e.umsatzLaufendesJahr = 3000000;
            QTest::newRow("§ 19 2019 over the limit") << e << Werte{{"Kz177", 95000}, {"Kz820", 95000}} << false;
        }
        {
            // 2019: 15,000 in 2018 and 40,000 in 2019: a small business, nothing due.
            UstEingaben e = jahreserklaerung(2019, {{UstArt::Steuerpflichtig, 190, 3361345}}, 50000, 0);
            e.kleinunternehmer = true;
            e.umsatzVorjahr = 1500000;
            e.umsatzLaufendesJahr = 4000000;
            QTest::newRow("§ 19 2019 applies") << e << Werte{{"Kz238", 1500000}, {"Kz239", 4000000}, {"Kz177", 0}, {"Kz320", 0}, {"Kz820", 0}}
                                               << true;
        }
        {
            // Expected turnover 51,000 > 50,000: standard taxation in 2019.
            UstEingaben e = jahreserklaerung(2019, {{UstArt::Steuerpflichtig, 190, 100000}}, 0, 0);
            e.kleinunternehmer = true;
            e.umsatzVorjahr = 1000000;
            e.umsatzLaufendesJahr = 5100000;
            QTest::newRow("§ 19 2019 current year over 50,000") << e << Werte{{"Kz177", 19000}} << false;
        }
        // The annual return 2019 with the advance payments: 19 % of 100,000 = 19,000.00 (Kz 177) and 7 % of 10,000 =
        // 700.00 (Kz 275), private car use 1,200 at 19 % = 228.00 (§ 3 Abs. 9a, Kz 179); input tax 8,000.00 (Kz 320);
        // 19,928.00 - 8,000.00 = 11,928.00, less the advance payments of 10,000.00 (Kz 816): 1,928.00 (Kz 820).
        QTest::newRow("annual 2019 with advance payments")
            << jahreserklaerung(2019, {{UstArt::Steuerpflichtig, 190, 10000000}, {UstArt::Steuerpflichtig, 70, 1000000},
                                       {UstArt::WertabgabeLeistung, 190, 120000}},
                                800000, 1000000)
            << Werte{{"Kz177", 1900000}, {"Kz275", 70000}, {"Kz179", 22800}, {"Kz320", 800000}, {"Ust.Verbleibend", 1192800},
                     {"Kz816", 1000000}, {"Kz820", 192800}}
            << false;
        // Cents of the base drop, the tax keeps them: 1,234.56 -> 1,234 x 19 % = 234.46; a refund when the advance
        // payments were higher.
        QTest::newRow("annual 2019 refund")
            << jahreserklaerung(2019, {{UstArt::Steuerpflichtig, 190, 123456}}, 0, 50000)
            << Werte{{"Kz177.BMG", 123400}, {"Kz177", 23446}, {"Kz820", -26554}} << false;
        // Annual § 13b: 846/847 and the deduction 467.
        QTest::newRow("annual 2019 § 13b")
            << jahreserklaerung(2019, {{UstArt::Rc13b1, 190, 100000}}, 0, 0)
            << Werte{{"Kz847", 19000}, {"Kz467", 19000}, {"Kz820", 0}} << false;
    }
    void berechnung()
    {
        QFETCH(UstEingaben, eingaben);
        QFETCH(Werte, erwartet);
        const UstErgebnis r = berechneUst(eingaben);
        QVERIFY2(r.blatt.fehler.isEmpty(), qPrintable(r.blatt.fehler.join(QLatin1Char('\n'))));
        for (auto it = erwartet.cbegin(); it != erwartet.cend(); ++it) {
            const bool bmg = it.key().endsWith(QLatin1String(".BMG"));
            const QString key = bmg ? it.key().chopped(4) : it.key();
            QVERIFY2(r.blatt.hat(key), qPrintable(key + QStringLiteral(" fehlt:\n") + r.blatt.alsText()));
            QCOMPARE(bmg ? r.blatt.bemessung(key) : r.blatt.betrag(key), it.value());
        }
        QFETCH(bool, kleinunternehmer);
        QCOMPARE(r.kleinunternehmer, kleinunternehmer);
        QCOMPARE(r.ergebnis, r.blatt.betrag(eingaben.form == UstEingaben::Voranmeldung ? "Kz83" : "Kz820"));
    }

    // A rate the period cannot have is pointed out; a period outside the year is an error.
    void unpassendeEingaben()
    {
        const UstErgebnis r = berechneUst(voranmeldung(41, {{UstArt::Steuerpflichtig, 160, 100000}}));
        QVERIFY(r.blatt.hinweise.join(' ').contains(QStringLiteral("16 %")));
        UstEingaben e = voranmeldung(41, {});
        e.bis = QDate(2021, 3, 31);
        QVERIFY(!berechneUst(e).blatt.fehler.isEmpty());
    }

    void sondervorauszahlung_data()
    {
        QTest::addColumn<qint64>("vorjahr");
        QTest::addColumn<qint64>("svz");
        // § 47 Abs. 1 UStDV: one eleventh, to the cent.
        QTest::newRow("12,000.00") << qint64(1200000) << qint64(109091);
        QTest::newRow("11.00") << qint64(1100) << qint64(100);
        QTest::newRow("refunds only") << qint64(-50000) << qint64(0);
    }
    void sondervorauszahlung()
    {
        QFETCH(qint64, vorjahr);
        QFETCH(qint64, svz);
        QCOMPARE(Steuerrecht::sondervorauszahlung(vorjahr), svz);
        QCOMPARE(sondervorauszahlungBlatt(2020, vorjahr).betrag("Kz38"), Steuerrecht::sondervorauszahlung(vorjahr));
    }

    void zeitraeume_data()
    {
        QTest::addColumn<int>("zeitraum");
        QTest::addColumn<QDate>("von");
        QTest::addColumn<QDate>("bis");
        QTest::newRow("February leap year") << 2 << QDate(2020, 2, 1) << QDate(2020, 2, 29);
        QTest::newRow("Q3") << 43 << QDate(2020, 7, 1) << QDate(2020, 9, 30);
        QTest::newRow("Q4") << 44 << QDate(2020, 10, 1) << QDate(2020, 12, 31);
        QTest::newRow("none") << 13 << QDate() << QDate();
    }
    void zeitraeume()
    {
        QFETCH(int, zeitraum);
        QFETCH(QDate, von);
        QFETCH(QDate, bis);
        QDate a, b;
        const bool ok = ustZeitraum(2020, zeitraum, &a, &b);
        QCOMPARE(ok, von.isValid());
        if (ok) {
            QCOMPARE(a, von);
            QCOMPARE(b, bis);
        }
    }

    // Due days of 2020: the 10th day after the period (§ 18 Abs. 1 UStG), a month later with the
    // permanent extension (§ 46 UStDV), moved past weekends and holidays (§ 108 Abs. 3 AO).
    void faelligkeit_data()
    {
        QTest::addColumn<int>("zeitraum");
        QTest::addColumn<bool>("dauerfrist");
        QTest::addColumn<QDate>("faellig");
        QTest::newRow("February") << 2 << false << QDate(2020, 3, 10);
        QTest::newRow("February extended: Good Friday to Easter Monday") << 2 << true << QDate(2020, 4, 14);
        QTest::newRow("Q3: Saturday 10 October") << 43 << false << QDate(2020, 10, 12);
        QTest::newRow("December extended") << 12 << true << QDate(2021, 2, 10);
        QTest::newRow("April: 10 May a Sunday") << 4 << false << QDate(2020, 5, 11);
        QTest::newRow("no period") << 13 << false << QDate();
    }
    void faelligkeit()
    {
        QFETCH(int, zeitraum);
        QFETCH(bool, dauerfrist);
        QFETCH(QDate, faellig);
        QCOMPARE(ustVaFaelligAm(2020, zeitraum, dauerfrist), faellig);
    }
};

QTEST_GUILESS_MAIN(TestUstRecht)
#include "tst_ustrecht.moc"
