// The profit of § 4 Abs. 3 EStG by the law of the year: cases worked by hand, each row naming
// the sections it rests on.
#include "kkont20/eurgewinn.h"
#include "kcore20/data/eurotype.h"
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

using namespace EurGewinn;

namespace {
qint64 cents(const QString& text) { return EuroType::fromString(text).getCent(); }

// "E 8400 112 11900,00 19" kind (E income, A expense, G gift, B meal, S trade tax, U VAT to or
// from the office, I asset payment), account, Kennzahl, gross amount, VAT rate in percent;
// "@name" a gift's recipient, "#n" the asset entry. Postings are separated by ";".
QVector<Posten> posten(const QString& text)
{
    QVector<Posten> out;
    int n = 0;
    for (const QString& one : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList f = one.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        Posten p;
        p.buchung = ++n;
        const QChar k = f.at(0).at(0);
        p.art = k == 'E' ? Kontoart::Einnahme : k == 'A' ? Kontoart::Ausgabe : k == 'G' ? Kontoart::Geschenk
              : k == 'B' ? Kontoart::Bewirtung : k == 'S' ? Kontoart::Gewerbesteuer : k == 'U' ? Kontoart::UStZahlung
              : Kontoart::Anlage;
        p.konto = f.at(1).toInt();
        p.kennzahl = f.at(2).toInt();
        p.betrag = cents(f.at(3));
        p.satz = f.value(4).toInt() * 100;
        p.vorsteuerSchluessel = p.art != Kontoart::Einnahme;
        for (const QString& extra : f.mid(5)) {
            if (extra.startsWith(QLatin1Char('@')))
                p.empfaenger = extra.mid(1);
            if (extra.startsWith(QLatin1Char('#')))
                p.anlage = extra.mid(1).toInt();
        }
        out << p;
    }
    return out;
}

// "L|Laptop|2020-03-15|1500,00|3[|disposal]" (L linear, W low-value, P pool, D declining
// balance); id counts from 1.
QVector<Anlage> anlagen(const QString& text)
{
    QVector<Anlage> out;
    for (const QString& one : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList f = one.trimmed().split(QLatin1Char('|'));
        Anlage a;
        a.id = out.size() + 1;
        a.art = f.at(0) == "L"   ? Abschreibung::Linear
                : f.at(0) == "W" ? Abschreibung::Gwg
                : f.at(0) == "D" ? Abschreibung::Degressiv
                                 : Abschreibung::Sammelposten;
        a.bezeichnung = f.at(1);
        a.konto = 430;
        a.anschaffung = QDate::fromString(f.at(2), Qt::ISODate);
        a.kosten = cents(f.at(3));
        a.nutzungsdauer = f.at(4).toInt();
        if (f.size() > 5)
            a.abgang = QDate::fromString(f.at(5), Qt::ISODate);
        out << a;
    }
    return out;
}

// "112=10.000,00;140=1.900,00" into Kennzahl and cents.
QMap<int, qint64> kennzahlen(const QString& text)
{
    QMap<int, qint64> out;
    for (const QString& one : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out.insert(one.section(QLatin1Char('='), 0, 0).toInt(), cents(one.section(QLatin1Char('='), 1)));
    return out;
}
} // namespace

class TestEurGewinn : public QObject
{
    Q_OBJECT

private slots:
    void profitByTheLaw_data()
    {
        QTest::addColumn<int>("jahr");
        QTest::addColumn<bool>("klein");
        QTest::addColumn<QString>("buchungen");
        QTest::addColumn<QString>("anlagenliste");
        QTest::addColumn<QString>("zeilen");   // the Kennzahlen the sheet must fill (others stay empty)
        QTest::addColumn<QString>("gewinn");

        // § 4 Abs. 3, § 11 EStG; § 15 UStG: net income and VAT received are income, net expense,
        // input tax and the VAT paid to the office are expenses; 11.900 / 1,19 = 10.000.
        QTest::newRow("income, expense, VAT paid (§ 4 (3), § 11 EStG, § 15 UStG)")
            << 2020 << false << "E 8400 112 11900,00 19; A 4930 183 1190,00 19; U 1780 0 1710,00" << ""
            << "112=10000,00;140=1900,00;183=1000,00;185=190,00;186=1710,00" << "9000,00";
        // 7 % and no VAT: 1.070 / 1,07 = 1.000; tax-free income (§ 4 UStG) goes to Kz 103.
        QTest::newRow("reduced rate and tax-free income (§ 12 (2), § 4 UStG)")
            << 2019 << false << "E 8300 112 1070,00 7; E 8100 103 500,00" << "" << "112=1000,00;140=70,00;103=500,00" << "1570,00";
        // The cut of 1 July 2020: 16 % (§ 28 Abs. 1 UStG): 1.160 / 1,16 = 1.000.
        QTest::newRow("16 % from July 2020 (§ 28 (1) UStG)") << 2020 << false << "E 8405 112 1160,00 16" << ""
                                                              << "112=1000,00;140=160,00" << "1160,00";
        // A credit note lowers the income (negative inflow).
        QTest::newRow("credit note lowers the income (§ 11 (1) EStG)")
            << 2020 << false << "E 8400 112 1190,00 19; E 8400 112 -119,00 19" << "" << "112=900,00;140=171,00" << "1071,00";
        // VAT refunded by the office is income (Kz 141).
        QTest::newRow("VAT refunded by the office (§ 11 (1) EStG)") << 2020 << false << "U 1780 0 -300,00" << "" << "141=300,00"
                                                                     << "300,00";
        // § 7 Abs. 1 Satz 1, 4 EStG: 1.500 over 3 years, bought in March: 10/12 of 500 = 416,67;
        // the input tax of the payment (1.785 gross) is paid input tax of the year.
        QTest::newRow("asset pro rata temporis (§ 7 (1) S. 4 EStG)")
            << 2020 << false << "I 430 0 1785,00 19 #1" << "L|Laptop|2020-03-15|1500,00|3" << "130=416,67;185=285,00" << "-701,67";
        // Bought 1 July 2019 for 12.000 over 6 years: 2019 half a year, 2020 the full 2.000.
        QTest::newRow("asset of the year before (§ 7 (1) S. 1 EStG)")
            << 2020 << false << "" << "L|Maschine|2019-07-01|12000,00|6" << "130=2000,00" << "-2000,00";
        // Sold on 30 June 2020: write-off to June (500), the rest (4.500) is an expense of the
        // year (§ 4 Abs. 3 Satz 4 EStG), the price 5.950 gross is income (Kz 102, VAT 950).
        QTest::newRow("disposal: residual book value (§ 4 (3) S. 4 EStG)")
            << 2020 << false << "E 8820 102 5950,00 19" << "L|Pkw|2019-01-01|6000,00|6|2020-06-30"
            << "130=500,00;135=4500,00;102=5000,00;140=950,00" << "950,00";
        // § 7 Abs. 2 EStG as amended for 2020/2021: 2,5 times the linear rate, at most 25 %, in
        // the first year by months. 10 years: 25 % of 10.000 for July to December = 1.250;
        // 20 years: 12,5 % of 10.000 = 1.250 for the whole year; 5 years: capped at 25 %,
        // 1.200 for March to December = 250; sold on 30 June: 25 % for January to June of
        // 8.000 = 1.000, the rest 7.000 an expense (§ 4 Abs. 3 Satz 4 EStG).
        QTest::newRow("declining balance 2020 (§ 7 (2) EStG)")
            << 2020 << false << ""
            << "D|Maschine|2020-07-15|10000,00|10;D|Halle|2020-01-01|10000,00|20;D|Drucker|2020-03-01|1200,00|5;"
               "D|Stapler|2020-01-01|8000,00|10|2020-06-30"
            << "130=3750,00;135=7000,00" << "-10750,00";
        // Three years: linear (33 1/3 %) is more than the capped 25 %: linear from the start (§ 7 (3) EStG).
        QTest::newRow("declining balance gives way to linear (§ 7 (3) EStG)") << 2020 << false << "" << "D|Laptop|2020-01-01|3000,00|3"
                                                                              << "130=1000,00" << "-1000,00";
        // § 6 Abs. 2 EStG: up to 800 € net written off in the year of acquisition.
        QTest::newRow("low-value asset 800 € (§ 6 (2) EStG)")
            << 2020 << false << "I 480 0 952,00 19 #1" << "W|Bürostuhl|2020-05-04|800,00|0" << "132=800,00;185=152,00" << "-952,00";
        // § 6 Abs. 2a EStG: the pool of 2020 (1.000 + 300) is dissolved by a fifth a year (260);
        // the pool of 2019 (900) gives its second fifth (180) in 2020.
        QTest::newRow("pool over 250 € up to 1.000 € (§ 6 (2a) EStG)")
            << 2020 << false << ""
            << "P|Regal|2020-02-01|1000,00|0;P|Drucker|2020-09-01|300,00|0;P|Tisch|2019-06-01|900,00|0" << "137=440,00"
            << "-440,00";
        // § 4 Abs. 5 Satz 1 Nr. 1 EStG: gifts to one recipient up to 35 € a year are deductible
        // (Müller 30 € net, Meyer exactly 35 €); Schmidt 2 × 20 € = 40 € is over: not deductible,
        // nor is its input tax (§ 15 Abs. 1a UStG).
        QTest::newRow("gifts over 35 € per recipient and year (§ 4 (5) S. 1 Nr. 1 EStG)")
            << 2020 << false
            << "G 4630 0 35,70 19 @Müller; G 4630 0 41,65 19 @Meyer; G 4630 0 23,80 19 @Schmidt; G 4630 0 23,80 19 @Schmidt" << ""
            << "174=65,00;185=12,35;164=47,60" << "-77,35";
        // A gift without its recipient is not deductible (§ 4 Abs. 7 EStG).
        QTest::newRow("gift without recipient (§ 4 (7) EStG)") << 2019 << false << "G 4630 0 11,90 19" << "" << "164=11,90"
                                                                << "0,00";
        // § 4 Abs. 5 Satz 1 Nr. 2 EStG: 70 % of the net meal (100) is deductible, 30 % not; the
        // input tax is deductible in full (§ 15 Abs. 1a Satz 2 UStG).
        QTest::newRow("business meals 70 % (§ 4 (5) S. 1 Nr. 2 EStG)")
            << 2020 << false << "B 4650 0 119,00 19" << "" << "175=70,00;165=30,00;185=19,00" << "-89,00";
        // § 4 Abs. 5b EStG: the trade tax is no business expense.
        QTest::newRow("trade tax (§ 4 (5b) EStG)") << 2019 << false << "S 4320 0 1000,00; A 4930 183 100,00" << ""
                                                   << "168=1000,00;183=100,00" << "-100,00";
        // Private use is income: the car by the 1 % rule (Kz 106), goods taken out with their VAT
        // (Kz 108, § 3 Abs. 1b UStG: 100 + 19).
        QTest::newRow("private use (§ 6 (1) Nr. 4 EStG, § 3 (1b) UStG)")
            << 2020 << false << "E 8921 106 3600,00; E 8910 108 119,00 19" << "" << "106=3600,00;108=100,00;140=19,00"
            << "3719,00";
        // § 19 UStG: a small business books gross; its income goes to Kz 111, input tax is part of
        // the expense.
        QTest::newRow("small business (§ 19 UStG)")
            << 2020 << true << "E 8400 112 5000,00 19; A 4930 183 119,00 19; B 4650 0 100,00 19" << ""
            << "111=5000,00;183=119,00;175=70,00;165=30,00" << "4811,00";
    }
    void profitByTheLaw()
    {
        QFETCH(int, jahr);
        QFETCH(bool, klein);
        QFETCH(QString, buchungen);
        QFETCH(QString, anlagenliste);
        QFETCH(QString, zeilen);
        QFETCH(QString, gewinn);
        Eingaben e;
        e.jahr = jahr;
        e.kleinunternehmer = klein;
        e.posten = posten(buchungen);
        e.anlagen = anlagen(anlagenliste);
        const Blatt b = berechne(e);
        QVERIFY2(b.ok, qPrintable(b.fehler.join('\n')));
        QMap<int, qint64> filled;
        for (auto it = b.kennzahlen.cbegin(); it != b.kennzahlen.cend(); ++it)
            if (it.key() != 159 && it.key() != 199 && it.key() != 219 && it.value() != 0)
                filled.insert(it.key(), it.value());
        QCOMPARE(filled, kennzahlen(zeilen));
        QCOMPARE(b.gewinn, cents(gewinn));
        QCOMPARE(b.einnahmen - b.ausgaben, b.gewinn);
        QCOMPARE(b.betrag(219), b.gewinn);
        // Every step names its legal section.
        for (const Schritt& s : b.schritte)
            QVERIFY2(s.fundstelle.startsWith(QStringLiteral("§")), qPrintable(s.text));
    }

    // What the law refuses, and sums beyond the range of amounts: no result, the reason named.
    void refused_data()
    {
        QTest::addColumn<int>("jahr");
        QTest::addColumn<QString>("buchungen");
        QTest::addColumn<QString>("anlagenliste");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("year without a table") << 2018 << "E 8400 112 100,00" << ""
                                              << "Für das Jahr 2018 kennt das Programm die Gewinnermittlung nicht.";
        QTest::newRow("low-value asset over 800 €") << 2020 << "" << "W|Kopierer|2020-05-04|800,01|0"
                                                    << "Anlage „Kopierer“: Ein geringwertiges Wirtschaftsgut darf höchstens 800,00 €";
        QTest::newRow("pool item of 250 €") << 2020 << "" << "P|Lampe|2020-05-04|250,00|0"
                                            << "Anlage „Lampe“: In den Sammelposten gehören nur Wirtschaftsgüter über 250,00 € bis 1.000,00 €";
        QTest::newRow("pool chosen for the year, another item as low-value asset")
            << 2020 << "" << "P|Regal|2020-02-01|900,00|0;W|Stuhl|2020-03-01|500,00|0"
            << "Anlage „Stuhl“: Im Jahr 2020 werden die Wirtschaftsgüter über 250,00 € bis 1.000,00 € im Sammelposten geführt";
        QTest::newRow("asset payment without an asset") << 2020 << "I 430 0 1000,00 19" << ""
                                                        << "Buchung 1: Die Zahlung auf das Anlagekonto 430 hat keinen Eintrag";
        QTest::newRow("payment and cost differ") << 2020 << "I 430 0 1190,00 19 #1" << "L|Laptop|2020-03-15|1100,00|3"
                                                 << "Anlage „Laptop“: Die Anschaffungskosten 1.100,00 € weichen von der Zahlung der Buchung 1 (1.000,00 €) ab.";
        QTest::newRow("declining balance for a purchase of 2019") << 2020 << "" << "D|Presse|2019-12-31|5000,00|10"
                                                                  << "Anlage „Presse“: Degressiv abgeschrieben werden nur bewegliche Wirtschaftsgüter";
        QTest::newRow("linear without useful life") << 2020 << "" << "L|Laptop|2020-03-15|1100,00|0"
                                                    << "Anlage „Laptop“: Die Nutzungsdauer muss zwischen 1 und 100 Jahren liegen.";
    }
    void refused()
    {
        QFETCH(int, jahr);
        QFETCH(QString, buchungen);
        QFETCH(QString, anlagenliste);
        QFETCH(QString, fehler);
        Eingaben e;
        e.jahr = jahr;
        e.posten = posten(buchungen);
        e.anlagen = anlagen(anlagenliste);
        const Blatt b = berechne(e);
        QVERIFY(!b.ok);
        QVERIFY2(b.fehler.join('\n').contains(fehler), qPrintable(b.fehler.join('\n')));
    }

    void sumsBeyondTheRangeAreRefused()
    {
        Eingaben e;
        e.jahr = 2020;
        Posten p;
        p.art = Kontoart::Einnahme;
        p.konto = 8100;
        p.betrag = MaxBetrag;
        e.posten = QVector<Posten>(100000, p);
        const Blatt b = berechne(e);
        QVERIFY(!b.ok);
        QVERIFY(b.fehler.contains(QStringLiteral("Die Beträge der Buchhaltung sind zu groß, um sie zusammenzurechnen.")));
    }

    // The year tables carry each figure with its reference; 2019 and 2020 differ in the small
    // business limit of the previous year (§ 19 Abs. 1 UStG: 17.500 € and 22.000 €).
    void yearTables()
    {
        QCOMPARE(jahre(), (QVector<int>{2019, 2020}));
        qint64 v = 0;
        QString ref;
        QVERIFY(wert(2019, Wert::KleinunternehmerVorjahr, &v, &ref));
        QCOMPARE(v, qint64(1750000));
        QCOMPARE(ref, QStringLiteral("§ 19 Abs. 1 Satz 1 UStG"));
        QVERIFY(wert(2020, Wert::KleinunternehmerVorjahr, &v));
        QCOMPARE(v, qint64(2200000));
        QVERIFY(wert(2020, Wert::GwgGrenze, &v, &ref));
        QCOMPARE(v, qint64(80000));
        QVERIFY(!wert(2021, Wert::GwgGrenze, &v));
    }

    void vatOfAGrossAmount_data()
    {
        QTest::addColumn<qint64>("brutto");
        QTest::addColumn<int>("satz");
        QTest::addColumn<qint64>("steuer");
        QTest::newRow("119,00 at 19 %") << qint64(11900) << 1900 << qint64(1900);
        QTest::newRow("1,00 at 19 %: 0,1597 → 0,16") << qint64(100) << 1900 << qint64(16);
        QTest::newRow("-1,00 at 19 %") << qint64(-100) << 1900 << qint64(-16);
        QTest::newRow("10,70 at 7 %") << qint64(1070) << 700 << qint64(70);
        QTest::newRow("no rate") << qint64(1000) << 0 << qint64(0);
    }
    void vatOfAGrossAmount()
    {
        QFETCH(qint64, brutto);
        QFETCH(int, satz);
        QFETCH(qint64, steuer);
        QCOMPARE(steuerAusBrutto(brutto, satz), steuer);
    }

    // The Anlage EÜR of 2020 has a field for every line the sheet fills and for each value of the
    // asset list the takeover writes, and none that nothing fills.
    void theFormHoldsEveryLineOfTheSheet()
    {
        QFile f(QStringLiteral(":/forms/eur2020/20_anlage_eur.xml"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&f);
        QSet<QString> fields;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("field"))
                fields << xml.attributes().value(QLatin1String("name")).toString();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QSet<QString> expected{"eur_Jahr",           "eur2_Bezeichnung", "eur2_Anschaffung", "eur2_Kosten",
                               "eur2_BuchwertBeginn", "eur2_Zugang",     "eur2_Abschreibung", "eur2_Abgang",
                               "eur2_BuchwertEnde"};
        for (const Zeile& z : zeilen())
            expected << QStringLiteral("eur_Kz%1").arg(z.kennzahl);
        QCOMPARE(fields, expected);
    }
};

QTEST_MAIN(TestEurGewinn)
#include "tst_eurgewinn.moc"
