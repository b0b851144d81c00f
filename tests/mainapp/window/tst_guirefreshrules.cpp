#include "mainapp/window/guirefreshrules.h"
#include <QtTest>

Q_DECLARE_METATYPE(GuiRefreshRules::AfterClose)

class TestGuiRefreshRules : public QObject
{
    Q_OBJECT
private slots:
    void byName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("skips");
        QTest::newRow("first of the list") << "MUSTERBRIEFE001" << true;
        QTest::newRow("Pl0001_ID") << "Pl0001_ID" << true;
        QTest::newRow("last of the list") << "Ust1baa1_ID" << true;
        QTest::newRow("case matters") << "pl0001_id" << false;
        QTest::newRow("other dialog") << "Aa0001_ID" << false;
        QTest::newRow("empty") << "" << false;
    }
    void byName()
    {
        QFETCH(QString, name);
        QFETCH(bool, skips);
        QCOMPARE(GuiRefreshRules::nameSkipsRecalculation(name), skips);
    }

    void byId_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("parentType");
        QTest::addColumn<bool>("skips");
        QTest::newRow("8082") << 8082 << -1 << true;
        QTest::newRow("range start 17440") << 17440 << -1 << true;
        QTest::newRow("gap 17445") << 17445 << -1 << false;
        QTest::newRow("range end 17449") << 17449 << -1 << true;
        QTest::newRow("22023") << 22023 << -1 << true;
        QTest::newRow("22024") << 22024 << -1 << false;
        QTest::newRow("7534 without element") << 7534 << -1 << true;
        QTest::newRow("7534 parent 148") << 7534 << 148 << true;
        QTest::newRow("7534 parent 148 in the low word") << 7534 << (0x10000 | 148) << true;
        QTest::newRow("7534 other parent") << 7534 << 12 << false;
        QTest::newRow("other dialog") << 1000 << -1 << false;
    }
    void byId()
    {
        QFETCH(int, id);
        QFETCH(int, parentType);
        QFETCH(bool, skips);
        QCOMPARE(GuiRefreshRules::idSkipsRecalculation(id, parentType), skips);
    }

    void afterClose_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<GuiRefreshRules::AfterClose>("action");
        for (int id : {0, 1045, 12000, 12800, 15000, 20000, 20100})
            QTest::addRow("%d", id) << id << GuiRefreshRules::NaviViewerToolbar;
        QTest::newRow("1075") << 1075 << GuiRefreshRules::ViewerToolbar;
        QTest::newRow("1097") << 1097 << GuiRefreshRules::ToolbarOnly;
        for (int id : {1080, 1082, 1140, 1160, 7529, 7534})
            QTest::addRow("%d", id) << id << GuiRefreshRules::CleanUpNaviViewer;
        for (int id : {12640, 12655, 12735, 12780})
            QTest::addRow("%d", id) << id << GuiRefreshRules::EurGui;
        QTest::newRow("other") << 4711 << GuiRefreshRules::Nothing;
    }
    void afterClose()
    {
        QFETCH(int, id);
        QFETCH(GuiRefreshRules::AfterClose, action);
        QCOMPARE(GuiRefreshRules::afterClose(id), action);
    }
};

QTEST_MAIN(TestGuiRefreshRules)
#include "tst_guirefreshrules.moc"
