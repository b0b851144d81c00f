// The allowance of the wage-tax reduction (§ 39a EStG, 2020), worked by hand.
#include "kreli20/lst/lohnsteuerermaessigung.h"
#include <QtTest>

using namespace QOR::Lst;

namespace {
ErmaessigungEingabe fall()
{
    ErmaessigungEingabe e;
    e.jahr = 2020;
    e.monatsbrutto = 3000;
    e.klasse = 1;
    e.kvZusatzbeitrag = 1.1;
    e.antragsmonat = 1;
    return e;
}
} // namespace

class TestLohnsteuerErmaessigung : public QObject
{
    Q_OBJECT

private slots:
    // 30 km on 220 days at 0.30 (§ 9 (1) no. 4) and 300 further: 2,280, 1,280 above the lump
    // sum of 1,000; donations 200, 164 above 36. Together 1,480 > 600: 1,444 a year, 120.33 a
    // month from January. Wage tax: ZRE4 36,000 - 1,443.96, ZVE 27,574.04, tax 4,459 a year.
    void werbungskostenUndSpenden()
    {
        ErmaessigungEingabe e = fall();
        e.entfernungKm = 30;
        e.arbeitstage = 220;
        e.weitereWerbungskosten = 300;
        e.spenden = 200;
        const ErmaessigungErgebnis r = berechneErmaessigung(e);
        QCOMPARE(r.werbungskosten, qint64(228000));
        QCOMPARE(r.werbungskostenUeberPauschbetrag, qint64(128000));
        QCOMPARE(r.sonderausgabenUeberPauschbetrag, qint64(16400));
        QCOMPARE(r.antragsgrenzeBetrag, qint64(148000));
        QVERIFY(r.antragsgrenzeUeberschritten);
        QCOMPARE(r.jahresfreibetrag, qint64(144400));
        QCOMPARE(r.monate, 12);
        QCOMPARE(r.monatsfreibetrag, qint64(12033));
        QCOMPARE(r.vorher.lohnsteuer, qint64(40741));
        QCOMPARE(r.nachher.lohnsteuer, qint64(37158));
        QCOMPARE(r.nachher.solidaritaetszuschlag, qint64(2043));   // 5.5 % of 4,459
        QCOMPARE(r.ersparnisMonat, qint64(40741 + 2240 - 37158 - 2043));
    }

    // Below the limit: 400 above the lump sum and 100 donations are 500, no allowance for them;
    // the lump sum for a degree of disability of 50 (570, § 33b (3)) counts without the limit.
    // Applied for in March: April to December.
    void antragsgrenze()
    {
        ErmaessigungEingabe e = fall();
        e.weitereWerbungskosten = 1400;
        e.spenden = 100;
        e.gradDerBehinderung = 50;
        e.antragsmonat = 3;
        const ErmaessigungErgebnis r = berechneErmaessigung(e);
        QCOMPARE(r.antragsgrenzeBetrag, qint64(50000));
        QVERIFY(!r.antragsgrenzeUeberschritten);
        QCOMPARE(r.jahresfreibetrag, qint64(57000));
        QCOMPARE(r.monate, 9);
        QCOMPARE(r.monatsfreibetrag, qint64(6333));
        QVERIFY(r.blatt.hinweise.join(QLatin1Char(' ')).contains(QStringLiteral("600 Euro")));
    }

    // Illness costs 3,000, single without children: total of income 36,000 - 1,000; reasonable
    // burden 5 % of 15,340 + 6 % of 19,660 = 1,946.60 (§ 33 (3), no rounding to full euro);
    // 1,053.40 remain.
    void krankheitskosten()
    {
        ErmaessigungEingabe e = fall();
        e.krankheitskosten = 3000;
        const ErmaessigungErgebnis r = berechneErmaessigung(e);
        QCOMPARE(r.zumutbareBelastung, qint64(194660));
        QCOMPARE(r.krankheitskosten, qint64(105340));
        QCOMPARE(r.jahresfreibetrag, qint64(105340));
    }

    // Craftsmen's labour 1,000: reduction 200 (§ 35a (3)), four times 800; a December
    // application no longer works in the year.
    void haushaltsnahUndDezember()
    {
        ErmaessigungEingabe e = fall();
        e.handwerkerArbeitskosten = 1000;
        e.antragsmonat = 12;
        const ErmaessigungErgebnis r = berechneErmaessigung(e);
        QCOMPARE(r.haushaltsnah35a, qint64(80000));
        QCOMPARE(r.jahresfreibetrag, qint64(80000));
        QCOMPARE(r.monate, 0);
        QCOMPARE(r.monatsfreibetrag, qint64(0));
        QCOMPARE(r.ersparnisMonat, qint64(0));
    }

    // § 9 (1) S. 3 Nr. 4: each full kilometre of the distance; 30.6 km count as 30.
    void volleKilometer_data()
    {
        QTest::addColumn<double>("km");
        QTest::addColumn<qint64>("werbungskosten");
        QTest::newRow("30.6 km: 30 x 220 x 0.30") << 30.6 << qint64(198000);
        QTest::newRow("30.0 km") << 30.0 << qint64(198000);
        QTest::newRow("0.9 km: no full kilometre") << 0.9 << qint64(0);
    }
    void volleKilometer()
    {
        QFETCH(double, km);
        QFETCH(qint64, werbungskosten);
        ErmaessigungEingabe e = fall();
        e.entfernungKm = km;
        e.arbeitstage = 220;
        QCOMPARE(berechneErmaessigung(e).werbungskosten, werbungskosten);
    }

    // Caps: child care two thirds at most 4,000 a child; the car-less commute at most 4,500.
    void hoechstbetraege()
    {
        ErmaessigungEingabe e = fall();
        e.kinderbetreuung = 9000;
        e.betreuteKinder = 1;
        e.entfernungKm = 80;
        e.arbeitstage = 220;
        e.eigenerPkw = false;
        const ErmaessigungErgebnis r = berechneErmaessigung(e);
        QCOMPARE(r.sonderausgaben, qint64(400000));
        QCOMPARE(r.werbungskosten, qint64(450000));
    }
};

QTEST_GUILESS_MAIN(TestLohnsteuerErmaessigung)
#include "tst_lohnsteuerermaessigung.moc"
