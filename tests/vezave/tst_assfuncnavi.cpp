#include "assfuncfixture.h"
#include "kcore20/data/personenlist.h"
#include "kgui20/navigation/rsordermode.h"
#include <QtTest>

using namespace assfuncfixture;

namespace {
Vezave* activeVezave() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
}

class TestAssFuncNavi : public QObject
{
    Q_OBJECT
    testkit::TempHome m_home;

private slots:
    void initTestCase() { AssiUserParserfunction::registerSet(); }
    void init()
    {
        resetAll();
        rs_setOrderMode(QString());
    }

    void codes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<uint>("mask");
        QTest::newRow("short") << "KV" << 0x8u;
        QTest::newRow("long") << "MAINFILTER_KAP" << 0x8u;
        QTest::newRow("decimal") << "8" << 0x8u;
        QTest::newRow("second short code EA") << "AN" << 0x1u;
        QTest::newRow("second short code VV") << "FW" << 0x100u;
        QTest::newRow("children first") << "KI" << 0x2000u;
        QTest::newRow("SO: ten bits") << "SO" << 0x1FC00E0u;
        QTest::newRow("SO decimal") << "33292512" << 0x1FC00E0u;
        QTest::newRow("last row") << "MAINFILTER_SPE0" << 0x800000u;
        QTest::newRow("case-sensitive") << "kv" << 0u;
        QTest::newRow("bit without code") << "131072" << 0u;
        QTest::newRow("decimal with leading zero") << "08" << 0u;
        QTest::newRow("decimal with blank") << " 8" << 0u;
    }
    void codes()
    {
        QFETCH(QString, code);
        QFETCH(uint, mask);
        QCOMPARE(mapMainFilterCode(code), mask);
        QCOMPARE(testkit::asserts(),
                 mask ? QStringList() : QStringList{QString("Parameter %1 kann nicht gemappt werden.").arg(code)});
    }

    void mainFilter_data()
    {
        QTest::addColumn<uint>("filter");
        QTest::addColumn<ulong>("mode");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("result");
        QTest::newRow("set") << 0x8u << 0x1ul << "KV" << "1";
        QTest::newRow("not set") << 0x1u << 0x1ul << "KV" << "0";
        QTest::newRow("SO any bit") << 0x100000u << 0x1ul << "SO" << "1";
        QTest::newRow("mode 4 excludes KV") << 0x8u << 0x4ul << "KV" << "0";
        QTest::newRow("mode 4 excludes AUS") << 0xFFFFFFFFu << 0x4ul << "AUS" << "0";
        QTest::newRow("mode 4 keeps KI") << 0x2000u << 0x4ul << "KI" << "1";
        QTest::newRow("unknown code") << 0xFFFFFFFFu << 0x1ul << "kv" << "0";
    }
    void mainFilter()
    {
        QFETCH(uint, filter);
        QFETCH(ulong, mode);
        QFETCH(QString, code);
        QFETCH(QString, result);
        QOR::Project::setCurrentModi(mode);
        activeVezave()->setMainFilter(filter);
        const Outcome o = call("isMainFilter", code);
        QVERIFY(o.handled);
        QCOMPARE(o.text, result);
        QCOMPARE(o.kind, 1);
    }

    void mainFilterPhoneNeedsFilledTheme()
    {
        activeVezave()->setMainFilter(0x8);
        QCOMPARE(call("isMainFilterPhone", "KV").text, QString("0"));
        activeVezave()->setFilterFilled(0x8, true);
        QCOMPARE(call("isMainFilterPhone", "KV").text, QString("1"));
        QOR::Project::setCurrentModi(0x4);
        QCOMPARE(call("isMainFilterPhone", "KV").text, QString("0"));
    }

    void relevance_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<ulong>("mode");
        QTest::addColumn<int>("submode");
        QTest::addColumn<QString>("order");
        QTest::addColumn<uint>("filter");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<bool>("relevant");
        QTest::newRow("never") << 3067 << 0x1ul << -1 << "" << 0xFFFFFFFFu << 0u << false;
        QTest::newRow("unnamed id") << 4192 << 0x1ul << -1 << "" << 0u << 0u << true;
        QTest::newRow("filter EA") << 4768 << 0x1ul << -1 << "" << 0x1u << 0u << true;
        QTest::newRow("filter EA clear") << 4768 << 0x1ul << -1 << "" << 0x2u << 0u << false;
        QTest::newRow("mode 2 without flag ignores filter") << 4768 << 0x2ul << 0 << "" << 0x1u << 0u << false;
        QTest::newRow("mode 2 with flag") << 4768 << 0x2ul << 0 << "" << 0x1u << 0x2u << true;
        QTest::newRow("small allowance") << 4840 << 0x2ul << 1 << "" << 0u << 0u << true;
        QTest::newRow("large allowance") << 4840 << 0x2ul << 0 << "" << 0xFFFFFFFFu << 0x2u << false;
        QTest::newRow("KI or small allowance") << 4368 << 0x2ul << 1 << "" << 0u << 0u << true;
        QTest::newRow("not small allowance") << 7424 << 0x2ul << 1 << "" << 0u << 0u << false;
        QTest::newRow("not small allowance, income tax") << 7424 << 0x1ul << -1 << "" << 0u << 0u << true;
        QTest::newRow("6144 ph with SPE0") << 6144 << 0x1ul << -1 << "ph" << 0x800000u << 0u << true;
        QTest::newRow("6144 standard with SPE0") << 6144 << 0x1ul << -1 << "" << 0x800000u << 0u << false;
        QTest::newRow("6144 mode 4 findings") << 6144 << 0x4ul << 3 << "" << 0u << 0u << true;
        QTest::newRow("6144 mode 4 other") << 6144 << 0x4ul << 2 << "" << 0x8u << 0u << false;
        QTest::newRow("6912 sp only SPE0") << 6912 << 0x1ul << -1 << "sp" << 0x800000u << 0u << false;
        QTest::newRow("6912 standard only SPE0") << 6912 << 0x1ul << -1 << "" << 0x800000u << 0u << true;
        QTest::newRow("6912 sp with RE") << 6912 << 0x1ul << -1 << "sp" << 0x800u << 0u << true;
        QTest::newRow("5376 FB GE LF") << 5376 << 0x1ul << -1 << "" << 0x40u << 0u << true;
        QTest::newRow("7824 AB25") << 7824 << 0x1ul << -1 << "" << 0x4000u << 0u << true;
        QTest::newRow("8448 RE") << 8448 << 0x1ul << -1 << "" << 0x8u << 0u << false;
        QTest::newRow("10032 mode 4") << 10032 << 0x4ul << 2 << "" << 0u << 0u << true;
        QTest::newRow("10032 findings") << 10032 << 0x4ul << 3 << "" << 0u << 0u << false;
        QTest::newRow("11264 findings") << 11264 << 0x4ul << 3 << "" << 0u << 0u << true;
        QTest::newRow("11264 income tax") << 11264 << 0x1ul << 3 << "" << 0u << 0u << false;
    }
    void relevance()
    {
        QFETCH(int, node);
        QFETCH(ulong, mode);
        QFETCH(int, submode);
        QFETCH(QString, order);
        QFETCH(uint, filter);
        QFETCH(uint, flags);
        QFETCH(bool, relevant);
        QOR::Project::setCurrentModi(mode);
        QOR::global::GetGlobal()->SetWelcherFreibetrag(submode);
        rs_setOrderMode(order);
        activeVezave()->setMainFilter(filter);
        activeVezave()->setFilterFlags(flags);
        QCOMPARE(isNaviNodeRelevant(node), relevant);
        QCOMPARE(call("isFilterNode", QString::number(node)).text, relevant ? QString("1") : QString("0"));
    }

    void relevanceOfPersonsAndEdition()
    {
        QVERIFY(!isNaviNodeRelevant(9256));
        activeVezave()->setValueAt("Aa_[M]\\Aa0001_\\aa1_beideEintragen", DatenTyp::fromBool(true));
        QVERIFY(isNaviNodeRelevant(9256));
        GlobalInst* g = QOR::global::GetGlobal();
        const QString id = g->getProgramId();
        QVERIFY(isNaviNodeRelevant(9424));
        g->setProgramId("VQ_TELLUMAR");
        QVERIFY(!isNaviNodeRelevant(9424));
        g->setProgramId(id);
    }

    void filterNodeArgument()
    {
        QCOMPARE(call("isFilterNode", "abc").text, QString("0"));
        QCOMPARE(call("isFilterNode", "3067").text, QString("0"));
        QCOMPARE(call("isFilterNode", "4192").text, QString("1"));
        QVERIFY(testkit::asserts().isEmpty());
    }

    void personConditionsFromPersonList()
    {
        QCOMPARE(call("naviStpflGeburtsdatum", "").text, QString("0"));
        QCOMPARE(call("naviBeideErklaerung", "").text, QString("0"));
        activeVezave()->setValueAt("Aa_[M]\\Aa0001_\\aa1_Geburtsdatum", DatenTyp(zDate(1956, 11, 23)));
        activeVezave()->setValueAt("Aa_[M]\\Aa0001_\\aa1_beideEintragen", DatenTyp::fromBool(true));
        QCOMPARE(call("naviStpflGeburtsdatum", "").text, QString("1"));
        QCOMPARE(call("naviBeideErklaerung", "").text, QString("1"));
    }

    void navigationCondition()
    {
        activeVezave()->setMainFilter(0x1);
        QCOMPARE(rs_execute("isFilterNode(4768) && isMainFilter(EA) || isMainFilter(KV)"), 1);
        QCOMPARE(rs_execute("isFilterNode(4736) || isMainFilter(MAINFILTER_KAP)"), 0);
    }
};

QTEST_GUILESS_MAIN(TestAssFuncNavi)
#include "tst_assfuncnavi.moc"
