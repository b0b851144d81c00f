/*
 * Checks the tax computation of a case, and the slider data built on it, against hand-worked
 * amounts and full recomputations. TaxCategoryData reads base amounts into a map of categories;
 * setCategory() picks the current one for an owner, and valueChanged() applies a change to a
 * private copy of the computation and leaves the effect in the refund row of the map. The case
 * itself stays as it was, so a test reads the saving first, then enters the same change into the
 * case and compares the two refunds.
 */
#include "taxfixture.h"
#include "services/taxslider/core/taxcategorydata.h"
#include "services/taxslider/core/vezaveschieberkategorien.h"
#include "testkit/testkit.h"
#include <QtTest>

using namespace taxfixture;

// The computation of a case, the slider categories read from it and the private copy that a
// slider changes.
class TestTaxCategoryData : public QObject
{
    Q_OBJECT

    static double at(TVezave* st, const char* name) { return st->get(QLatin1String(name)).toDouble(); }

private slots:
    void computationOfACouple()
    {
        Vezave* fall = couple();
        TVezave* st = ProjektIndex::activeIndex().getVezaveberechnungPtr()->VezaveBerechnungAusFall(true);
        QVERIFY(st);
        QVERIFY(st->grunddaten().IstVerheiratet());
        QVERIFY(st->grunddaten().IstVeranlagungsartAbgabe(TVezave::ZV));
        // Index 1 is the person whose fields carry [F] in the case; [M] is index 0.
        QCOMPARE(at(st, "NichtselbstaendigeArbeit[1].Bruttoarbeitslohn"), 30000.0);
        // Expenses below the allowance: the allowance counts.
        QCOMPARE(at(st, "SummeEinkuenfte"), 39000.0 + 29000.0);
        // The donations of 500 come off the total of income of 68,000, which gives 67,500.
        QCOMPARE(at(st, "zvE"), 68000.0 - 500.0);
        // 2019, splitting (§ 32a (5)): 2 x 6,460 = 12,920; § 35a: 20 % of 1,000; SolZ 5.5 % of 12,720.
        QCOMPARE(at(st, "TariflicheESt"), 12920.0);
        QCOMPARE(at(st, "Par35a.Steuerermaessigung"), 200.0);
        QCOMPARE(at(st, "ESt"), 12720.0);
        QCOMPARE(at(st, "SolZ"), 699.60);
        // Withheld wage tax of 6,000 + 3,500, less income tax and surcharge: -3,919.60, a payment.
        QCOMPARE(at(st, "ZahlungErstattungAbschlusszahlung"), 9500.0 - 12720.0 - 699.60);
        QVERIFY(st->getZusammenveranlagung());
        QVERIFY(st->getEinzelveranlagung(1));

        // The holder follows every change of the case.
        fall->setValueAt(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Werbungskosten"), euro(1600));
        st = ProjektIndex::activeIndex().getVezaveberechnungPtr()->VezaveBerechnungAusFall(true);
        // The allowance of 1,000 counted before; with expenses of 1,600 another 600 is deducted,
        // so 67,500 falls to 66,900.
        QCOMPARE(at(st, "zvE"), 67500.0 - 600);
    }

    void rememberedComputationIsACopy()
    {
        couple();
        const ProjektIndex idx = ProjektIndex::activeIndex();
        QVERIFY(rs_createGemerkteVezaveberechnung(idx));
        TVezave* kept = rs_getGemerkteVezaveberechnung(idx);
        TVezave* current = idx.getVezaveberechnungPtr()->VezaveBerechnungAusFall(true);
        // Two objects with equal results: the remembered computation has to stay as it is when the
        // current one follows a change of the case.
        QVERIFY(kept && kept != current);
        QCOMPARE(at(kept, "ZahlungErstattungAbschlusszahlung"), at(current, "ZahlungErstattungAbschlusszahlung"));
        QVERIFY(kept->getEinzelveranlagung(0));
    }

    void mapHoldsEveryRow()
    {
        couple();
        QOR::TaxCategoryData data;
        QCOMPARE(data.map()->size(), 28);
        VezaveSchieberKategorie* refund = data.map()->value(taxRefundKey());
        // The refund is a result, so its row has no variable through which a slider could change
        // it.
        QVERIFY(refund && !refund->hasDeltaVariable());
        QCOMPARE(data.map()->value(QStringLiteral("Sonderausgaben.Aktuell.Spenden.Vezavebeguenstigt"))->baseAmount, 500.0);
    }

    // The ranges fit a tenth of the base, at least 10,000 and with the base's sign: 250,000 gives
    // 25,000, while 50,000 would give 5,000 and is raised to 10,000. With flags 6 the range is the
    // base itself, so an amount can be reduced to zero and no further.
    void range_data()
    {
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("range");
        QTest::newRow("reduction") << 6u << 1230.0 << 1230.0;
        QTest::newRow("small") << 0u << 50000.0 << 10000.0;
        QTest::newRow("large") << 0u << 250000.0 << 25000.0;
        QTest::newRow("negative small") << 1u << -50000.0 << -10000.0;
        QTest::newRow("negative large") << 0u << -250000.0 << -25000.0;
        QTest::newRow("zero") << 0u << 0.0 << 10000.0;
    }
    void range()
    {
        QFETCH(unsigned, flags);
        QFETCH(double, base);
        QFETCH(double, range);
        QCOMPARE(taxCategoryRange(base, rsStatusFlags(flags)), range);
    }

    // TIPPS and TRICKS paths both lead to keys, [M] gives person 0, and a path without sliders
    // gives an empty list. The order of the keys counts, since the panel fills its sliders in that
    // order.
    void keysForPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("WK") << "TIPPS[M]\\EA\\WK" << QStringList{"NichtselbstaendigeArbeit[0].SummeWerbungskosten"};
        QTest::newRow("WK_AN") << "TRICKS[M]\\EA\\WK_AN" << QStringList{"NichtselbstaendigeArbeit[0].SummeWerbungskosten"};
        QTest::newRow("RE before SPE") << "TIPPS[M]\\RE\\SPE" << QStringList();
        QTest::newRow("two parts never test part 2") << "TIPPS[M]\\SPE" << QStringList();
        QTest::newRow("donations") << "TIPPS[M]\\SO\\SPENDEN"
                                   << QStringList{"Sonderausgaben.Aktuell.Spenden.Vezavebeguenstigt", "Sonderausgaben.Aktuell.Spenden.Partei"};
        QTest::newRow("household") << "TRICKS[M]\\HND"
                                   << QStringList{"Par35a.AufwendungenMiniJobsSumme", "Par35a.AufwendungenPflegeUndDienstleisterSumme",
                                                  "Par35a.AufwendungenHandwerkerSumme"};
        QTest::newRow("section only") << "TIPPS[M]" << QStringList();
    }
    void keysForPath()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, keys);
        QCOMPARE(taxCategoryKeysForPath(QorServices::NaviPath(path)), keys);
    }

    void setCategorySignalsInOrder()
    {
        Vezave* fall = couple();
        // Donations exactly at the cap (20 % of the total of income): over the limit.
        fall->setValueAt(QStringLiteral("So_[M]\\So0001_\\so1_Spenden"), euro(13600));
        QOR::TaxCategoryData data;
        QStringList got;
        // Direct connections run inside the emit, so the list keeps the order of emission.
        connect(&data, &QOR::TaxCategoryData::textChanged, [&](VezaveSchieberKategorie*) { got << "text"; });
        connect(&data, &QOR::TaxCategoryData::categoryChanged, [&](VezaveSchieberKategorie*) { got << "category"; });
        connect(&data, &QOR::TaxCategoryData::setVisible, [&](bool) { got << "visible"; });
        connect(&data, &QOR::TaxCategoryData::setEnabled, [&](bool) { got << "enabled"; });
        connect(&data, &QOR::TaxCategoryData::hint, [&](const QString& h) { got << h; });
        data.setCategory(QStringLiteral("Sonderausgaben.Aktuell.Spenden.Vezavebeguenstigt"), QorServices::BesitzerStpfl);
        QCOMPARE(data.currentCategory()->flags.flags(), 2ul);
        // The cap is 20 % of 68,000. An amount equal to it leaves no room and counts as over the
        // limit.
        QCOMPARE(data.currentCategory()->threshold2, 13600.0);
        QCOMPARE(got, (QStringList{"text", "category", "visible", "enabled",
                                   "Aktueller Betrag liegt über dem Schwellwert.\nEine Änderung hätte keine Auswirkungen."}));

        // No children: child-care costs change nothing.
        got.clear();
        data.setCategory(QStringLiteral("Sonderausgaben.Aktuell.KinderbetreuungskostenPar10Nr5_Aufwand"), QorServices::BesitzerStpfl);
        QCOMPARE(got.last(), QStringLiteral("Eine Änderung in dieser Steuerkategorie hätte keine Auswirkungen."));

        got.clear();
        // An unknown key clears the current category; text and category are signalled, but
        // visibility, enabling and hint are not.
        data.setCategory(QStringLiteral("Unbekannt"), QorServices::BesitzerStpfl);
        QCOMPARE(got, (QStringList{"text", "category"}));
        QVERIFY(!data.currentCategory());
        QCOMPARE(data.label(), QString());
    }

    // The saving a slider shows equals the refund difference of two full computations.
    void changeMatchesTwoFullComputations_data()
    {
        // The column "before" must repeat the amount couple() enters in the field, because the
        // test checks the case against it and adds the change to it.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("change");
        // 20 % of another 2,000 is 400 less income tax, plus 5.5 % of that in surcharge: a saving
        // of 422.
        QTest::newRow("household services") << "Par35a.AufwendungenPflegeUndDienstleisterSumme" << "So_[M]\\Sa0017_\\sa17_Kosten" << 1000.0 << 2000.0;
        // 600 + 300 = 900 stays under the allowance of 1,000, so the saving must be zero.
        QTest::newRow("expenses stay below the allowance") << "NichtselbstaendigeArbeit[0].SummeWerbungskosten"
                                                           << "Ea_[M]\\Ea0001_\\ea1_Werbungskosten" << 600.0 << 300.0;
        // 600 + 1,500 = 2,100 exceeds the allowance by 1,100, and that part saves tax.
        QTest::newRow("expenses pass the allowance") << "NichtselbstaendigeArbeit[0].SummeWerbungskosten"
                                                     << "Ea_[M]\\Ea0001_\\ea1_Werbungskosten" << 600.0 << 1500.0;
        QTest::newRow("donations") << "Sonderausgaben.Aktuell.Spenden.Vezavebeguenstigt" << "So_[M]\\So0001_\\so1_Spenden" << 500.0 << 1000.0;
        QTest::newRow("fewer donations") << "Sonderausgaben.Aktuell.Spenden.Vezavebeguenstigt" << "So_[M]\\So0001_\\so1_Spenden" << 500.0 << -400.0;
        // The withheld tax stays at 6,000 while the wage rises, so the refund falls.
        QTest::newRow("wage") << "NichtselbstaendigeArbeit[0].Bruttoarbeitslohn" << "Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn" << 40000.0 << 5000.0;
    }
    void changeMatchesTwoFullComputations()
    {
        QFETCH(QString, key);
        QFETCH(QString, field);
        QFETCH(double, before);
        QFETCH(double, change);
        Vezave* fall = couple();
        const double refundBefore = refundOf(fall);
        QOR::TaxCategoryData data;
        data.setCategory(key, QorServices::BesitzerStpfl);
        QVERIFY(data.currentCategory());
        // Both marks are taken after setCategory() and before the change, so they show whether
        // valueChanged() wrote to the case.
        const int changed = fall->SichernNoetig();
        const quint64 stamp = fall->changeStamp();
        data.valueChanged(change);
        QCOMPARE(data.currentCategory()->newAmount, before + change);
        const double saving = data.map()->value(taxRefundKey())->change;

        // The case keeps its data and is not marked changed.
        QCOMPARE(fall->value(field).toDouble(), before);
        QCOMPARE(fall->SichernNoetig(), changed);
        QCOMPARE(fall->changeStamp(), stamp);

        // The case gets the change only now, after the saving was read; entered earlier, it would
        // be part of the base the slider starts from.
        fall->setValueAt(field, euro(before + change));
        QCOMPARE(saving, refundOf(fall) - refundBefore);
        // 300 marks the row that stays below the allowance; a new row with the same change would
        // also be expected to save nothing.
        if (change == 300)
            QCOMPARE(saving, 0.0);
        else
            QVERIFY(saving != 0);
    }

    void secondChangeReplacesTheFirst()
    {
        Vezave* fall = couple();
        QOR::TaxCategoryData data;
        data.setCategory(QStringLiteral("Par35a.AufwendungenPflegeUndDienstleisterSumme"), QorServices::BesitzerStpfl);
        data.valueChanged(5000);
        // Changes count from the base amount, not from the last change: 1,000 + 2,000 = 3,000, not
        // 8,000.
        data.valueChanged(2000);
        const double saving = data.map()->value(taxRefundKey())->change;
        const double before = refundOf(fall);
        fall->setValueAt(QStringLiteral("So_[M]\\Sa0017_\\sa17_Kosten"), euro(3000));
        QCOMPARE(saving, refundOf(fall) - before);
    }

    void incomeChangeIsWrittenNegated()
    {
        Vezave* fall = couple();
        fall->setValueAt(QStringLiteral("Ea_[M]\\Ge0001_\\ge1_Gewinn"), euro(10000));
        QOR::TaxCategoryData data;
        data.setCategory(QStringLiteral("Gewerbebetrieb[0].Einkuenfte"), QorServices::BesitzerStpfl);
        QCOMPARE(data.currentCategory()->flags.flags(), 4ul);
        data.valueChanged(500);
        // The slider raises income, but the variable it writes to is an expense, so +500 is stored
        // as -500 and income becomes 10,000 - (-500) = 10,500.
        QCOMPARE(data.selectTaxComputation()->get(QStringLiteral("Gewerbebetrieb[0].delta_Ausgaben")).toDouble(), -500.0);
        QCOMPARE(data.selectTaxComputation()->get(QStringLiteral("Gewerbebetrieb[0].Einkuenfte")).toDouble(), 10500.0);
        const double saving = data.map()->value(taxRefundKey())->change;
        const double before = refundOf(fall);
        fall->setValueAt(QStringLiteral("Ea_[M]\\Ge0001_\\ge1_Gewinn"), euro(10500));
        QCOMPARE(saving, refundOf(fall) - before);
        QVERIFY(saving < 0);
    }

    void specialAssessmentReadsTheOwnersComputation()
    {
        // With 4 each spouse has a computation of their own, and the owner passed to setCategory()
        // decides which one is read.
        Vezave* fall = couple(4);
        QOR::TaxCategoryData data;
        data.setCategory(QStringLiteral("NichtselbstaendigeArbeit[1].Bruttoarbeitslohn"), QorServices::BesitzerEhegatte);
        QVERIFY(data.selectTaxComputation() == data.copy()->getEinzelveranlagung(1));
        QCOMPARE(data.currentCategory()->baseAmount, 30000.0);
        data.setCategory(QStringLiteral("NichtselbstaendigeArbeit[1].Bruttoarbeitslohn"), QorServices::BesitzerStpfl);
        QVERIFY(data.selectTaxComputation() == data.copy()->getEinzelveranlagung(0));
        // Person 1's amounts do not count in person 0's computation.
        QCOMPARE(data.currentCategory()->flags.flags(), 16ul);
        Q_UNUSED(fall);
    }

    void releasedCopyComputesNothing()
    {
        couple();
        QOR::TaxCategoryData data;
        data.setCategory(QStringLiteral("Par35a.AufwendungenPflegeUndDienstleisterSumme"), QorServices::BesitzerStpfl);
        // Without the copy a change still moves the shown amount, 1,000 + 1,000 = 2,000, but the
        // refund row stays at zero. The next setCategory() makes a new copy.
        data.releaseTVezave();
        QVERIFY(!data.copy());
        data.valueChanged(1000);
        QCOMPARE(data.currentCategory()->newAmount, 2000.0);
        QCOMPARE(data.map()->value(taxRefundKey())->change, 0.0);
        data.setCategory(QStringLiteral("Par35a.AufwendungenPflegeUndDienstleisterSumme"), QorServices::BesitzerStpfl);
        QVERIFY(data.copy());
    }

    void missingVariableIsLoggedAndKeepsAmounts()
    {
        VezaveSchieberKategorie r;
        r.path = QStringLiteral("Gibts.Nicht");
        // An amount other than zero shows that a failed lookup leaves the field alone instead of
        // clearing it.
        r.baseAmount = 7;
        TVezave st(2020);
        lookupTaxVariable(&r, &st, TaxLookupMode::Fill);
        QCOMPARE(r.baseAmount, 7.0);
        QVERIFY(testkit::asserts().contains(QStringLiteral("var Steuervariable (Gibts.Nicht) ist unbekannt!")));
    }
};

QTEST_MAIN(TestTaxCategoryData)
#include "tst_taxcategorydata.moc"
