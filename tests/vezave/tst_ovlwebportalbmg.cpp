/*
 * Checks the item list and the total that OvlWebPortal::berechneBMG builds from the active case,
 * and the rule by which addBmgItem adds a single amount. A test writes amounts into the case by
 * path, or installs a ready computation, then compares the items as text lines, the total in cents
 * and the rental flag. The case is reached through globals, so init() has to reset it before each
 * test, and no test may rely on what another one wrote.
 */
#include "vezave/ovlwebportal.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/data/vezave.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"
#include "testkit/testkit.h"
#include <QtTest>

namespace {
// Looks the case up on each call instead of keeping a pointer, because init() resets the index
// between tests and a kept pointer could refer to the earlier case.
Vezave* fall() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
void set(const QString& path, double euro) { fall()->setValueAt(path, DatenTyp(EuroType::fromDouble(euro))); }

// Turns each item into one text, so that a single comparison covers the number, order, labels and
// amounts of the items. The expected amounts have two decimals, a decimal comma and no thousands
// separator, as in 40000,00.
QStringList lines(const QList<BmgItem>& items)
{
    QStringList out;
    for (const BmgItem& i : items)
        out << QStringLiteral("%1|%2|%3").arg(i.anlage(), i.bezeichnung(), i.betrag().getText(2, true));
    return out;
}

// The two first names differ on purpose: coupleLabelsCarryTheNames can only tell whose label an
// item carries if the persons' names are not the same.
void married()
{
    fall()->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Max"));
    fall()->setValueAt("Aa_[M]\\Aa0001_\\aa1_Geschlecht", DatenTyp(1));
    fall()->setValueAt("Aa_[M]\\Aa0001_\\aa1_Familienstand", DatenTyp(1));
    fall()->setValueAt("Aa_[M]\\Aa0006_\\aa6_Vorname", DatenTyp("Erika"));
    fall()->setValueAt("Aa_[M]\\Aa0006_\\aa6_Geschlecht", DatenTyp(2));
}
} // namespace

class TstOvlWebPortalBmg : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;

private slots:
    // QtTest runs this before every test function and every data row. The computations are reset
    // as well as the index, since specialAssessmentUsesEachPersonsComputation installs a TVezave
    // of its own.
    void init()
    {
        m_home.reset(new testkit::TempHome);
        QOR::Project::setCurrentModi(0x1);
        QOR::global::GetGlobal()->setVezavejahr(2020);
        ProjektIndex::resetAll();
        rs_resetVezaveberechnungen();
    }
    void cleanup() { m_home.reset(); }

    // One person: every kind of source in list order, labels without a name, the sign rules and
    // the table limits; the total is the sum of the lines.
    void singlePersonItemsInOrder()
    {
        auto* aus = fall()->GetDB("Ea_[M]\\Aus0001_");
        // The indices 241 and 242 get 500, so reading one entry too many shows up as 500 extra.
        // Index 0 is overwritten with -70 below, which leaves the indices 1 to 240, that is 240
        // entries of 1 euro.
        for (int i = 0; i < 243; ++i)   // entries 242 and 243 are beyond the limit
            aus->GetDB(QStringLiteral("Aus0002_[%1]").arg(i))->setValue("aus2_Einkuenfte", DatenTyp(EuroType::fromDouble(i < 241 ? 1 : 500)));
        set("Ea_[M]\\Aus0001_\\Aus0002_[0]\\aus2_Einkuenfte", -70);   // negative entries do not count
        set("Ea_[M]\\Aus0001_\\aus1_Hinzurechnungsbetrag", 10);
        set("Ea_[M]\\Aus0001_\\aus1_Investmentertraege", -5);          // positive part only
        set("Ea_[M]\\Aus0001_\\aus1_Einkuenfte", -20);                 // the form amount counts with its sign
        set("Ea_[M]\\Epa0001_\\epa1_Beteiligungen[0]", -300);          // dropped
        set("Ea_[M]\\Epa0001_\\epa1_Kapitalertraege[0]", 120.5);
        set("Ea_[M]\\Epa0001_\\epa1_Kapitalertraege[1]", 999);         // the partner's slot
        set("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn", 40000);
        set("Ea_[M]\\Ea0001_\\ea1_Werbungskosten", 1500);              // no item
        set("Ea_[M]\\Ea0001_\\ea1_ArbeitslohnAuslaendischeWaehrung", 100);
        set("Ea_[M]\\Aus0001_\\aus1_ArbeitslohnFremdwaehrung", 50);
        set("Ea_[M]\\Ra0001_\\ra1_Leibrenten", 6000);
        set("Ea_[M]\\Soe0001_\\soe1_Abgeordnetenbezuege", 700);
        set("Ea_[M]\\Soe0001_\\soe1_Abgeordnetenversorgung", -100);
        set("Ea_[M]\\Eso0001_\\eso1_Grundstuecke[0]", -2500);         // loss: its absolute amount
        set("Ea_[M]\\Le0001_\\le1_Betrag", 300);
        set("Ea_[M]\\Aus0001_\\aus1_SummeNichtDeutscheEinkuenfte", 80);
        set("Ea_[M]\\Ea0001_\\ea1_Einkommensersatzleistungen", 900);

        OvlWebPortal portal;
        // Starts as true, so the check for false at the end also proves that berechneBMG writes
        // the flag when there is no rental item.
        bool vv = true;
        QList<BmgItem> items;
        // An item left in the list before the call: the exact comparison below only holds if
        // berechneBMG empties the list first.
        items << BmgItem();
        const EuroType total = portal.berechneBMG(&vv, &items);
        // The foreign currency wage joins two forms in one line, 100 + 50 = 150. The negative
        // Abgeordnetenversorgung of -100 takes nothing off the 700, while the loss of -2500
        // appears as 2500.
        QCOMPARE(lines(items), (QStringList{
                                   "Anlage AUS|Einkünfte|230,00",   // 240 entries of 1 + 10 - 20
                                   "Anlage KAP|Kapitalerträge|120,50",
                                   "Anlage N|Arbeitslohn in ausländischer Währung|150,00",
                                   "Anlage N|Bruttoarbeitslohn|40000,00",
                                   "Anlage R|Einnahmen aus Leibrenten|6000,00",
                                   "Anlage SO|Abgeordnetenbezüge|700,00",
                                   "Anlage SO|Gewinn / Verlust aus Grundstücken und grundstücksgleichen Rechten|2500,00",
                                   "Anlage SO|Leistungen|300,00",
                                   "Anlage ESt 1A|Einkommensersatzleistungen|900,00",
                                   "Anlage ESt 1A|Summe der nicht der deutschen Einkommensteuer unterliegenden Einkünfte|80,00",
                               }));
        // Added up in whole cents, so no rounding can hide a difference; the lines above come to
        // 50980,50, that is 5098050 cents.
        qint64 sum = 0;
        for (const BmgItem& i : items)
            sum += i.betrag().getCent();
        QCOMPARE(total.getCent(), sum);
        QVERIFY(!vv);   // no rental item
    }

    // Couples: each label carries the person's name, the taxpayer's items first; the partner's
    // values come from the partner's slot and form area.
    void coupleLabelsCarryTheNames()
    {
        married();
        set("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn", 30000);
        set("Ea_[F]\\Ea0001_\\ea1_Bruttoarbeitslohn", 20000);
        set("Ea_[M]\\Epa0001_\\epa1_Kapitalertraege[1]", 400);
        OvlWebPortal portal;
        bool vv = false;
        QList<BmgItem> items;
        const EuroType total = portal.berechneBMG(&vv, &items);
        // The names are fetched through the macros rather than written out, so the test does not
        // depend on how a macro words a person's name. The check below keeps it meaningful: with
        // equal or empty names the labels could not tell the two persons apart.
        const QString m = rs_replaceMacroText("$VEZAVEPFLICHTIGER"), f = rs_replaceMacroText("$EHEPARTNER");
        QVERIFY(!m.isEmpty() && !f.isEmpty() && m != f);
        QCOMPARE(lines(items), (QStringList{"Anlage N|" + m + ", Bruttoarbeitslohn|30000,00",
                                            "Anlage KAP|" + f + ", Kapitalerträge|400,00",
                                            "Anlage N|" + f + ", Bruttoarbeitslohn|20000,00"}));
        QVERIFY(!vv);
        // 30000 + 400 + 20000 euros are 50400 euros, or 5040000 cents.
        QCOMPARE(total.getCent(), qint64(5040000));
    }

    // The rental flag follows the listed Anlage V items: a property whose expenses exceed its
    // receipts counts the expenses; a dropped negative share sets nothing; the 17th property
    // does not count.
    void rentalFlag_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("no rental items") << "wage" << false << qint64(100000);
        // Receipts of 6000 and expenses of 9000 count as 9000, neither as the 6000 nor as the
        // difference of 3000. The 100000 cents in every row are the wage of 1000 euros.
        QTest::newRow("expenses above receipts") << "property" << true << qint64(100000 + 900000);
        QTest::newRow("dropped negative share") << "share" << false << qint64(100000);
        // Unlike the negative share, the -250 is kept with its absolute amount, and it sets the
        // flag.
        QTest::newRow("other income, negative") << "other" << true << qint64(100000 + 25000);
        QTest::newRow("17 properties") << "many" << true << qint64(100000 + 16 * 10000);
    }
    void rentalFlag()
    {
        QFETCH(QString, setup);
        set("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn", 1000);
        // The "wage" setup matches no branch and leaves just the wage in the case.
        if (setup == "property") {
            set("Ea_[M]\\Vv0001_[0]\\vv1_Mieteinnahmen", 6000);
            set("Ea_[M]\\Vv0001_[0]\\vv1_Werbungskosten", 9000);
        } else if (setup == "share") {
            set("Ea_[M]\\Epa0001_\\epa1_VAnteile[0]", -400);
        } else if (setup == "other") {
            set("Ea_[M]\\Vv0002_\\vv2_AndereEinkuenfte", -250);
        } else if (setup == "many") {
            // Writes the indices 0 to 16. Only 16 of them count, 1600 euros; a 17th would raise
            // the total by another 10000 cents.
            for (int i = 0; i < 17; ++i)
                set(QStringLiteral("Ea_[M]\\Vv0001_[%1]\\vv1_Mieteinnahmen").arg(i), 100);
        }
        OvlWebPortal portal;
        QFETCH(bool, flag);
        QFETCH(qint64, cents);
        // Starts as the opposite of the expected flag, so a row fails if berechneBMG leaves the
        // flag untouched, whichever value it expects.
        bool vv = !flag;
        QList<BmgItem> items;
        QCOMPARE(portal.berechneBMG(&vv, &items).getCent(), cents);
        QCOMPARE(vv, flag);
    }

    // Special assessment: each person's computed values come from that person's own computation.
    void specialAssessmentUsesEachPersonsComputation()
    {
        married();
        auto* t = new TVezave(2020);
        t->grunddaten().setVerheiratet(true);
        t->grunddaten().setVeranlagungsart(TVezave::BV);
        // Only 111 (variant 3, slot 0) and 222 (variant 4, slot 1) may be picked up. Each 999 sits
        // in the other person's slot and the 5 in the joint computation, so any wrong source
        // changes the total of 111 + 222 = 333 euros.
        auto* a = new TVezave(2020);
        a->set("SonstigeEinkuenfte[0].Abgeordnetenbezuege", DatenTyp(111.0));
        a->set("SonstigeEinkuenfte[1].Abgeordnetenbezuege", DatenTyp(999.0));
        auto* b = new TVezave(2020);
        b->set("SonstigeEinkuenfte[0].Abgeordnetenbezuege", DatenTyp(999.0));
        b->set("SonstigeEinkuenfte[1].Abgeordnetenbezuege", DatenTyp(222.0));
        t->set("SonstigeEinkuenfte[0].Abgeordnetenbezuege", DatenTyp(5.0));
        t->setVariante(3, a);
        t->setVariante(4, b);
        ProjektIndex::activeIndex().getVezaveberechnungPtr()->setVezave(t);
        OvlWebPortal portal;
        bool vv = false;
        QList<BmgItem> items;
        QCOMPARE(portal.berechneBMG(&vv, &items).getCent(), qint64(33300));
        QCOMPARE(items.size(), 2);
        QVERIFY(items.at(0).bezeichnung().endsWith(", Abgeordnetenbezüge"));
        QCOMPARE(items.at(0).betrag().getCent(), qint64(11100));
        QCOMPARE(items.at(1).betrag().getCent(), qint64(22200));
    }

    // The adding rule of every item.
    void addBmgItem_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("line");
        QTest::addColumn<qint64>("total");
        QTest::newRow("positive") << 12.34 << true << "" << "Anlage X|Posten|12,34" << qint64(11234);
        QTest::newRow("negative dropped") << -5.0 << true << "" << "" << qint64(10000);
        QTest::newRow("negative absolute") << -5.0 << false << "Max" << "Anlage X|Max, Posten|5,00" << qint64(10500);
        // Zero adds no line even when negative amounts are kept, and the total stays at its
        // starting value of 10000 cents.
        QTest::newRow("zero") << 0.0 << false << "Max" << "" << qint64(10000);
    }
    void addBmgItem()
    {
        QFETCH(double, value);
        QFETCH(bool, drop);
        QFETCH(QString, person);
        QFETCH(QString, line);
        QList<BmgItem> items;
        const EuroType result = OvlWebPortal::addBmgItem(EuroType::fromCent(10000), EuroType::fromDouble(value), person,
                                                        "Posten", "Anlage X", &items, drop);
        QFETCH(qint64, total);
        QCOMPARE(result.getCent(), total);
        // Without items the joined text is empty, so one column covers both the added and the
        // dropped amounts; a surplus item would lengthen the text and fail.
        QCOMPARE(lines(items).join(QString()), line);
    }
};

QTEST_MAIN(TstOvlWebPortalBmg)
#include "tst_ovlwebportalbmg.moc"
