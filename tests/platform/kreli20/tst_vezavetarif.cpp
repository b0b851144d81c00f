#include "kreli20/vezaveberechnungstatic.h"
#include <QtTest>

using QOR::VezaveberechnungStatic;

class TestVezaveTarif : public QObject
{
    Q_OBJECT

private slots:
    void tariff_data()
    {
        QTest::addColumn<qint64>("zvE");
        QTest::addColumn<bool>("splitting");
        QTest::addColumn<qint64>("tax");
        // Zone borders of the 2020 tariff and their neighbours.
        QTest::newRow("0") << qint64(0) << false << qint64(0);
        QTest::newRow("negative") << qint64(-5000) << false << qint64(0);
        QTest::newRow("9408 allowance") << qint64(9408) << false << qint64(0);
        QTest::newRow("9409") << qint64(9409) << false << qint64(0);
        QTest::newRow("9418") << qint64(9418) << false << qint64(1);
        QTest::newRow("14532") << qint64(14532) << false << qint64(972);
        QTest::newRow("14533") << qint64(14533) << false << qint64(973);
        QTest::newRow("30000") << qint64(30000) << false << qint64(5187);
        QTest::newRow("57051") << qint64(57051) << false << qint64(14997);
        QTest::newRow("57052") << qint64(57052) << false << qint64(14998);
        QTest::newRow("270500") << qint64(270500) << false << qint64(104646);
        QTest::newRow("270501") << qint64(270501) << false << qint64(104646);
        QTest::newRow("300000") << qint64(300000) << false << qint64(117921);
        QTest::newRow("splitting 18816") << qint64(18816) << true << qint64(0);
        QTest::newRow("splitting 18818") << qint64(18818) << true << qint64(0);
        QTest::newRow("splitting 29064") << qint64(29064) << true << qint64(1944);
        QTest::newRow("splitting odd halves down") << qint64(29065) << true << qint64(1944);
        QTest::newRow("splitting 60000") << qint64(60000) << true << qint64(10374);
        QTest::newRow("splitting 114102") << qint64(114102) << true << qint64(29994);
        QTest::newRow("splitting 114104") << qint64(114104) << true << qint64(29996);
        QTest::newRow("splitting 541000") << qint64(541000) << true << qint64(209292);
        QTest::newRow("splitting 541002") << qint64(541002) << true << qint64(209292);
    }
    void tariff()
    {
        QFETCH(qint64, zvE);
        QFETCH(bool, splitting);
        QFETCH(qint64, tax);
        QCOMPARE(VezaveberechnungStatic::einkommensteuer(2020, zvE, splitting), tax);
    }

    void soli_data()
    {
        QTest::addColumn<qint64>("est");
        QTest::addColumn<bool>("splitting");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("at the exemption limit") << qint64(972) << false << qint64(0);
        QTest::newRow("one euro above") << qint64(973) << false << qint64(20);
        QTest::newRow("reduced zone") << qint64(1100) << false << qint64(2560);
        QTest::newRow("full rate") << qint64(14997) << false << qint64(82483);
        QTest::newRow("splitting limit") << qint64(1944) << true << qint64(0);
        QTest::newRow("splitting above") << qint64(2000) << true << qint64(1120);
        QTest::newRow("splitting full") << qint64(29994) << true << qint64(164967);
    }
    void soli()
    {
        QFETCH(qint64, est);
        QFETCH(bool, splitting);
        QFETCH(qint64, cents);
        QCOMPARE(VezaveberechnungStatic::solidaritaetszuschlagCent(2020, est, splitting), cents);
    }
};

QTEST_GUILESS_MAIN(TestVezaveTarif)
#include "tst_vezavetarif.moc"
