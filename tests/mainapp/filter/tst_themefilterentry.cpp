/*
 * Tests the way from a case's filter word to a list of theme entries and back. The word is set on
 * the active project, buildThemeFilterEntries turns it into entries with name, group, bit and
 * state, and themeFilterMask folds the entries into a word again, which applyThemeFilter stores
 * and logThemeFilter records in the protocol. Project index, program mode, order mode, navigation
 * tree and dialog stack are global, so init and cleanup put them back around each test. Most cases
 * run on the full navigation; one puts a small hand-made tree in its place.
 */
#include "mainapp/filter/themefilterentry.h"
#include "kcore20/program/project.h"
#include "kcore20/data/protokoll_.h"
#include "kcore20/data/vezave.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "kgui20/navigation/rsordermode.h"
#include "kgui20/dataview/verwaltung.h"
#include "kgui20/dataview/zwindialog.h"
#include "testkit/testkit.h"
#include <QtTest>

namespace {
// Every theme on, as a computed word has it (0x20000 belongs to no theme).
const unsigned int All = 0xFFFDFFFFu;

// Looked up anew on each call, so no test holds a pointer across the resetAll() in init.
Vezave* vezave() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }

// Flattens the list to "name:group" strings, for example "KV:7", so that one QCOMPARE covers
// content, grouping and order together.
QStringList names(const ThemeFilterEntries& entries)
{
    QStringList out;
    for (const ThemeFilterEntry& e : entries)
        out << QStringLiteral("%1:%2").arg(e.name()).arg(e.group());
    return out;
}

// Points into the given list, so the list must outlive the result and must not be changed
// meanwhile. An unknown name gives nullptr; the first match wins.
const ThemeFilterEntry* byName(const ThemeFilterEntries& entries, const QString& name)
{
    for (const ThemeFilterEntry& e : entries)
        if (e.name() == name)
            return &e;
    return nullptr;
}

// A small navigation: "KV" three levels deep (out of reach), "VV" under a mode condition that
// holds, "RE" of node type 10, the rest at the first or second level.
struct SmallTree
{
    rsNaviTreeBase_ tree;
    SmallTree()
    {
        // The node moves into the tree, which owns it from then on; the pointer that comes back
        // serves only as parent for further nodes. A null parent puts the node at the first level.
        auto add = [this](const QString& name, rsNaviNode* parent, const QString& condition = QString(), int type = 0) {
            auto n = std::make_unique<rsNaviNode>(name + "[M]", "Titel " + name);
            n->setName(name);
            n->setModusCondition(condition);
            n->setType(type);
            return tree.addNode(std::move(n), parent);
        };
        rsNaviNode* top = add("EA", nullptr);
        add("FB0001", top);
        // EA is level one and TIEF level two, so KV lands on level three, one below what the
        // search reaches.
        add("KV", add("TIEF", top));
        // Condition "1" excludes VV from the entries while "0" leaves GE0001 in: a condition that
        // holds takes the theme away.
        add("VV", top, "1");
        add("GE0001", top, "0");
        add("RE", top, QString(), 10);
        rs_setNaviTree(&tree);
    }
    // The global pointer is cleared in the destructor body, which runs before the member tree is
    // destroyed, so it does not outlive the tree.
    ~SmallTree() { rs_setNaviTree(nullptr); }
};
} // namespace

class TestThemeFilterEntry : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        // The test functions write filter words and input into the active project, so each data
        // row has to start from a fresh one.
        ProjektIndex::resetAll();
        QOR::Project::setCurrentModi(ProgramMode::EST);
        rs_setOrderMode(QString());
        rs_setNaviTree(nullptr);
    }
    void cleanup()
    {
        // The dialog stack is shared by the whole program; a dialog left on it would count as open
        // for the next row.
        GetFensterStack(1)->KillAll();
        rs_setOrderMode(QString());
        m_home.reset();
    }

    void listFollowsTheOrderMode_data()
    {
        QTest::addColumn<QString>("orderMode");
        QTest::addColumn<QStringList>("expenses");
        // In this layout seven themes share group 2 and the two AB themes lead the list.
        const QStringList together{"AB0007:2", "AB0025:2", "SA0012:2", "SA0019:2", "SA0004:2", "SA0007:2", "AB0023:2",
                                   "SA0017:6", "SA0018:6"};
        // The same seven themes, now split: the SA ones go to group 4 and move to the front,
        // AB0023 to group 5, AB0007 and AB0025 to group 3. SA0017 and SA0018 keep group 6 in both
        // layouts.
        const QStringList spread{"SA0012:4", "SA0019:4", "SA0004:4", "SA0007:4", "AB0023:5", "AB0007:3", "AB0025:3",
                                 "SA0017:6", "SA0018:6"};
        // An empty order mode has to give the same list as "sp".
        QTest::newRow("standard") << "" << spread;
        QTest::newRow("rv") << "rv" << together;
        QTest::newRow("wm") << "wm" << together;
        QTest::newRow("sp") << "sp" << spread;
    }
    void listFollowsTheOrderMode()
    {
        QFETCH(QString, orderMode);
        QFETCH(QStringList, expenses);
        rs_setOrderMode(orderMode);
        const ThemeFilterEntries entries = buildThemeFilterEntries(ProjektIndex::activeIndex());
        // The income themes do not depend on the order mode: fourteen in group 7, then KI0000
        // alone in group 1. With the nine others that makes 24 entries.
        const QStringList income{"EA:7", "KV:7", "VV:7", "RE:7", "FB0001:7", "GE0001:7", "LF0001:7", "EA0008:7",
                                 "UNT0001:7", "PO0001:7", "WBZ0001:7", "LE0001:7", "AUS0000:7", "SPE0000:7", "KI0000:1"};
        QCOMPARE(names(entries), income + expenses);
        for (const ThemeFilterEntry& e : entries) {
            QVERIFY(e.isValid());
            QVERIFY2(!e.tooltip().isEmpty(), qPrintable(e.name()));
            // An entry must name the same data paths as the case data do for its bit, since both
            // decide what counts as input under the theme.
            QCOMPARE(e.dataPaths(), Vezave::getDBPathesOfFilter(e.bit()));
        }
        QCOMPARE(byName(entries, "EA")->title(), QStringLiteral("Arbeitslohn (nichtselbständige Arbeit)"));
        // A theme without a node would have asserted, so an empty list shows that the full
        // navigation has a node for each theme.
        QVERIFY(testkit::asserts().isEmpty());
    }

    // The state of one theme in a case: its bit in the word, input under it, an open dialog.
    void entryState_data()
    {
        QTest::addColumn<unsigned int>("word");
        QTest::addColumn<QString>("input");      // data path with field, or empty
        QTest::addColumn<QString>("openPath");   // element edited by the top dialog, or empty
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("shown");
        // 0x8 is the bit of KV, so this word is 0xFFFDFFF7: KV is off and the other themes stay
        // on.
        const unsigned int without = All & ~0x8u;
        // A theme is shown when its bit is set, when there is input under it, or when the top
        // dialog edits one of its elements. The rows try these reasons singly, then input and
        // dialog together.
        QTest::newRow("bit set") << All << "" << "" << false << false << true;
        QTest::newRow("bit clear") << without << "" << "" << false << false << false;
        QTest::newRow("bit clear, input") << without << "Ea_[M]\\Kv0001_\\kv1_Kapitalertraege" << "" << true << false << true;
        // Input in a nested element counts for the theme as well, not just fields directly in
        // Kv0001_.
        QTest::newRow("bit clear, input below") << without << "Ea_[M]\\Kv0001_\\Kv0002_[1](1)\\betrag" << "" << true << false << true;
        QTest::newRow("bit clear, empty element") << without << "" << "" << false << false << false;
        QTest::newRow("bit clear, open") << without << "" << "Ea_[M]\\Kv0001_\\Kv0002_[1](1)" << false << true << true;
        // Kv0001X_ begins with the same characters as Kv0001_ but is another element, so comparing
        // bare prefixes without the closing underscore would wrongly report KV as open.
        QTest::newRow("bit clear, other dialog") << without << "" << "Ea_[M]\\Kv0001X_" << false << false << false;
        // With input present the open dialog is not reported, although its path matches: hasData
        // is true and openInTopDialog false.
        QTest::newRow("input wins over open") << without << "Ea_[M]\\Kv0001_\\kv1_Kreditinstitut" << "Ea_[M]\\Kv0001_"
                                              << true << false << true;
    }
    void entryState()
    {
        QFETCH(unsigned int, word);
        QFETCH(QString, input);
        QFETCH(QString, openPath);
        QFETCH(bool, hasData);
        QFETCH(bool, open);
        QFETCH(bool, shown);
        Vezave* v = vezave();
        v->setMainFilter(word);
        // The element is requested in each row, so the row "bit clear, empty element" can show
        // that this alone is not taken for input.
        v->GetDB("Ea_[M]\\Kv0001_");
        if (!input.isEmpty())
            QVERIFY(v->setValueAt(input, DatenTyp("1.000")));
        // Declared outside the condition so that it lives until it is taken off the stack at the
        // end. The stack is handed the address of this local object.
        zWinDialog dlg;
        if (!openPath.isEmpty()) {
            dlg.SetEditDatenPtr(v->GetDB(openPath), 0);
            GetFensterStack(1)->push(&dlg);
        }
        const ThemeFilterEntries entries = buildThemeFilterEntries(ProjektIndex::activeIndex());
        const ThemeFilterEntry* kv = byName(entries, "KV");
        QVERIFY(kv);
        QCOMPARE(kv->bit(), 0x8u);
        QCOMPARE(kv->group(), 7);
        QCOMPARE(kv->hasData(), hasData);
        QCOMPARE(kv->openInTopDialog(), open);
        QCOMPARE(kv->shown(), shown);
        // VV has its bit set in both words used here, so it must stay shown whatever happens to
        // KV.
        QCOMPARE(byName(entries, "VV")->shown(), true);
        // KV is the one theme that can be off in these rows, so the hidden count is 0 or 1. A
        // theme with a clear bit but with input or an open dialog is not counted.
        QCOMPARE(countThemefilterEntries(ProjektIndex::activeIndex()), shown ? 0 : 1);
        GetFensterStack(1)->remove(&dlg);
    }

    void defaultEntry()
    {
        const ThemeFilterEntry e;
        QVERIFY(!e.isValid());
        QCOMPARE(e.bit(), 0u);
        QCOMPARE(e.group(), 0);
        QVERIFY(!e.shown());
        QCOMPARE(themeGroupTitle(7), QStringLiteral("Einkünfte"));
        QCOMPARE(themeGroupTitle(3), QStringLiteral("Pflege und Heimunterbringung"));
        // A number without a group gives a null string, not an assert or a placeholder.
        QCOMPARE(themeGroupTitle(8), QString());
    }

    // Only the root's children and their children are searched; conditions and type 10 exclude.
    void nodesOutOfReachAreLeftOut()
    {
        SmallTree small;
        const ThemeFilterEntries entries = buildThemeFilterEntries(ProjektIndex::activeIndex());
        // KV is missing because of its depth, VV because of its condition and RE because of its
        // type. What is left keeps the order of the full list.
        QCOMPARE(names(entries), (QStringList{"EA:7", "FB0001:7", "GE0001:7"}));
        QCOMPARE(byName(entries, "FB0001")->title(), QStringLiteral("Titel FB0001"));
        // Every theme without a node asserts once.
        QCOMPARE(testkit::asserts().filter("l_baseNode").size(), 26 - 3 - 2);
    }

    void mask_data()
    {
        QTest::addColumn<unsigned int>("word");
        QTest::addColumn<QStringList>("switchedOff");
        QTest::addColumn<unsigned int>("mask");
        const unsigned int all = All;
        QTest::newRow("all on") << all << QStringList() << all;
        // 0xFFFFFFFF comes back as 0xFFFDFFFF, because the mask is built from the entries and none
        // of them owns 0x20000.
        QTest::newRow("unknown bit dropped") << (all | 0x20000u) << QStringList() << all;
        // KV is 0x8 and SA0018 is 0x10000, so 0xFFFDFFFF becomes 0xFFFCFFF7.
        QTest::newRow("two off") << all << QStringList{"KV", "SA0018"} << (all & ~0x10008u);
        // Bits 25 to 31 are set whatever the word held, so 0x1 grows to 0xFE000001.
        QTest::newRow("top bits added") << 0x1u << QStringList() << 0xFE000001u;
        QTest::newRow("locked stays on") << (all & ~0x1u) << QStringList{"EA"} << all;   // EA has input
    }
    void mask()
    {
        QFETCH(unsigned int, word);
        QFETCH(QStringList, switchedOff);
        QFETCH(unsigned int, mask);
        vezave()->setMainFilter(word);
        // Gives EA input in all rows; the last one depends on it, as setShown(false) must not
        // switch off a theme with data.
        vezave()->setValueAt("Ea_[M]\\Ea0001_\\ea1_Arbeitgeber", DatenTyp("Firma"));
        ThemeFilterEntries entries = buildThemeFilterEntries(ProjektIndex::activeIndex());
        for (ThemeFilterEntry& e : entries)
            if (switchedOff.contains(e.name()))
                e.setShown(false);
        QCOMPARE(themeFilterMask(entries), mask);
        QCOMPARE(themeFilterMask(ThemeFilterEntries()), 0xFE000000u);
        // A default entry has bit 0 and adds nothing, so the result equals that of an empty list.
        QCOMPARE(themeFilterMask(ThemeFilterEntries{ThemeFilterEntry()}), 0xFE000000u);
    }

    void applyAndLog()
    {
        const ProjektIndex idx = ProjektIndex::activeIndex();
        Protokoll_* protocol = idx.GetProtokoll();
        const unsigned int all = All;
        vezave()->setMainFilter(all);
        ThemeFilterEntries entries = buildThemeFilterEntries(idx);

        // Applying compares the new mask with the stored word first; equal words count as success
        // and leave no protocol entry.
        QVERIFY(applyThemeFilter(idx, entries));   // unchanged: nothing written
        QCOMPARE(protocol->count(), 0);
        logThemeFilter(idx, entries);              // written in any case
        QCOMPARE(protocol->count(), 1);
        QCOMPARE(protocol->entries().last().data2, QString::number(all));

        // Index 1 relies on the fixed order of the list, where KV follows EA.
        entries[1].setShown(false);                // KV
        logThemeFilter(idx, entries);
        QCOMPARE(vezave()->getMainFilter(), all);  // the log leaves the case alone
        QVERIFY(applyThemeFilter(idx, entries));
        QCOMPARE(vezave()->getMainFilter(), all & ~0x8u);
        // Two entries come from the explicit log calls and one from applying, which logs by itself
        // when the word changes.
        QCOMPARE(protocol->count(), 3);
        const ProtokollNode last = protocol->entries().last();
        QCOMPARE(last.action, 903);
        QCOMPARE(last.data, 2020u);
        // The mask is stored as decimal text: 0xFFFDFFF7 reads "4294836215".
        QCOMPARE(last.data2, QString::number(all & ~0x8u));
        ProtokollNode found;
        QVERIFY(protocol->isThemefilterCalled(2020, &found));
        QCOMPARE(found, last);
        // The lookup compares the number in data, so an entry for 2020 does not answer for 2019.
        QVERIFY(!protocol->isThemefilterCalled(2019));
        QCOMPARE(countThemefilterEntries(idx), 1);

        // A word with the unknown bit: applying clears it.
        vezave()->setMainFilter(all | 0x20000u);
        // The extra bit belongs to no theme and therefore hides nothing, yet the word differs from
        // the mask, so applying does write it.
        QCOMPARE(countThemefilterEntries(idx), 0);
        QVERIFY(applyThemeFilter(idx, buildThemeFilterEntries(idx)));
        QCOMPARE(vezave()->getMainFilter(), all);
    }

    void hiddenCount_data()
    {
        QTest::addColumn<unsigned int>("word");
        QTest::addColumn<int>("hidden");
        QTest::newRow("every bit") << 0xFFFFFFFFu << 0;
        QTest::newRow("default") << Vezave::getFilterDefaultValue() << 0;
        QTest::newRow("all themes") << All << 0;
        // With no bit set, all 24 listed themes are hidden; with 0x1 set as well, as in the next
        // row, 23 remain. The top seven bits add nothing to the count.
        QTest::newRow("nothing") << 0u << 24;
        QTest::newRow("income only") << 0xFE000001u << 23;
    }
    void hiddenCount()
    {
        QFETCH(unsigned int, word);
        QFETCH(int, hidden);
        vezave()->setMainFilter(word);
        QCOMPARE(countThemefilterEntries(ProjektIndex::activeIndex()), hidden);
        QCOMPARE(vezave()->getMainFilter(), word);   // counting changes nothing
    }
};

// Runs each private slot, once per data row where it has a _data partner, with init before and
// cleanup after each run.
QTEST_MAIN(TestThemeFilterEntry)
#include "tst_themefilterentry.moc"
