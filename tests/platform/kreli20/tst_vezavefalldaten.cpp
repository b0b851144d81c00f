#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"
#include <QtTest>

namespace {
DatenTyp euro(const QString& text) { return text.isEmpty() ? DatenTyp(EuroType::null()) : DatenTyp(EuroType::fromString(text)); }
} // namespace

// The computation a case builds from its own data.
class TestVezaveFalldaten : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ProjektIndex::resetAll();
        rs_resetVezaveberechnungen();
    }

    void taxableIncome_data()
    {
        QTest::addColumn<QString>("brutto");
        QTest::addColumn<QString>("werbungskosten");
        QTest::addColumn<QString>("vorsorge");
        QTest::addColumn<QString>("zvE");
        QTest::newRow("nothing entered") << "" << "" << "" << "0,00";
        QTest::newRow("employee allowance and flat special expenses") << "31.036" << "" << "" << "30.000,00";
        QTest::newRow("higher real expenses") << "31.036" << "2.000" << "" << "29.000,00";
        QTest::newRow("allowance makes no loss") << "500" << "" << "" << "0,00";
        QTest::newRow("special expenses above the flat amount") << "31.036" << "" << "1.036" << "29.000,00";
        QTest::newRow("cents of the taxable income dropped") << "31.036,99" << "" << "" << "30.000,00";
        QTest::newRow("expenses without wage") << "" << "5.000" << "" << "0,00";
    }
    void taxableIncome()
    {
        QFETCH(QString, brutto);
        QFETCH(QString, werbungskosten);
        QFETCH(QString, vorsorge);
        QFETCH(QString, zvE);
        Vezave* fall = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        fall->setValueAt(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn"), euro(brutto));
        fall->setValueAt(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Werbungskosten"), euro(werbungskosten));
        fall->setValueAt(QStringLiteral("So_[M]\\So0001_\\so1_Vorsorgeaufwendungen"), euro(vorsorge));
        const int changesBefore = fall->SichernNoetig();
        TVezave* st = ProjektIndex::activeIndex().getVezaveberechnungPtr()->VezaveBerechnungAusFall(true);
        QVERIFY(st);
        QCOMPARE(st->get(QStringLiteral("zvE")).toEuro().getText(), zvE);
        // Reading the case for the computation is no change of the case.
        QCOMPARE(fall->SichernNoetig(), changesBefore);
    }

    void followsTheCaseAndKeepsAComputationSetFromOutside()
    {
        const ProjektIndex idx = ProjektIndex::activeIndex();
        Vezave* fall = GetVezavePtrGlobal(idx);
        ZeigeVezave* z = idx.getVezaveberechnungPtr();
        fall->setValueAt(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn"), euro(QStringLiteral("31.036")));
        // Only a display of the computation makes the case build one.
        QVERIFY(!z->VezaveBerechnung(true));
        QCOMPARE(z->VezaveBerechnungAusFall(true)->get(QStringLiteral("ESt")).toEuro().getText(), QStringLiteral("5.187,00"));
        // A change of the case is computed at the next request, without being asked for.
        fall->setValueAt(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn"), euro(QStringLiteral("1.000")));
        QCOMPARE(z->VezaveBerechnung(false)->get(QStringLiteral("ESt")).toEuro().getText(), QStringLiteral("5.187,00"));
        QCOMPARE(z->VezaveBerechnung(true)->get(QStringLiteral("ESt")).toEuro().getText(), QStringLiteral("0,00"));

        auto* own = new TVezave(2019);
        own->set(QStringLiteral("zvE"), DatenTyp(EuroType::fromCent(3000000)));
        z->setVezave(own);
        fall->setValueAt(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn"), euro(QStringLiteral("50.000")));
        QCOMPARE(z->VezaveBerechnung(true)->get(QStringLiteral("zvE")).toEuro().getText(), QStringLiteral("30.000,00"));
    }
};

QTEST_MAIN(TestVezaveFalldaten)
#include "tst_vezavefalldaten.moc"
