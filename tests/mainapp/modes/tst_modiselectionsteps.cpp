/*
 * Checks the rules that say which step of a mode selection applies to which command, and after
 * which commands a refresh follows. The _data functions supply the rows, and the tests compare
 * them with static calls to applies and refreshesAfter. No window or case is needed, so the tests
 * don't depend on order.
 */
#include "mainapp/modes/modiselectionsteps.h"
#include <QtTest>

typedef ModiSelectionSteps S;
// Lets a Step be stored in a test data column, which holds its values as QVariant.
Q_DECLARE_METATYPE(ModiSelectionSteps::Step)

class TestModiSelectionSteps : public QObject
{
    Q_OBJECT
private slots:
    void groups_data()
    {
        QTest::addColumn<ModiSelectionSteps::Step>("step");
        QTest::addColumn<QList<int>>("commands");
        QTest::newRow("same file") << S::SameFile << QList<int>{1316};
        QTest::newRow("save question") << S::SaveQuestion << QList<int>{3060, 3079, 1316, 1335, 1334};
        QTest::newRow("viewer check") << S::ViewerCheck << QList<int>{3060, 1316, 1311, 1338, 1339, 1304, 1335, 1334};
        QTest::newRow("close cloud file") << S::CloseCloudFile
                                          << QList<int>{3060, 1311, 1338, 1339, 1304, 3079, 1335, 1334, 1316};
        QTest::newRow("release old case") << S::ReleaseOldCase << QList<int>{1316};
        QTest::newRow("fromBackstage") << S::FromBackstage << QList<int>{3060, 1316, 1311, 1304, 1335, 1334};
        QTest::newRow("case password") << S::CasePassword << QList<int>{1316, 1311, 1338};
    }

    void groups()
    {
        QFETCH(ModiSelectionSteps::Step, step);
        QFETCH(QList<int>, commands);
        // Includes 1293, 1320 and 0, which are in no row, so a step that applies too widely fails
        // too. For "same file", 1316 must give true and the other eleven false.
        const QList<int> all{3060, 3079, 1316, 1335, 1334, 1311, 1338, 1339, 1304, 1293, 1320, 0};
        for (int c : all)
            QCOMPARE(S::applies(step, c, 2), commands.contains(c));
    }

    void lotse_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("modi");
        QTest::addColumn<bool>("off");
        QTest::newRow("1334 any mode") << 1334 << 0x200 << true;
        QTest::newRow("3060 mode 1") << 3060 << 1 << true;
        QTest::newRow("1335 mode 4") << 1335 << 4 << true;
        // Here the mode decides: 3060 applies in mode 1 but not in mode 2.
        QTest::newRow("3060 mode 2") << 3060 << 2 << false;
        QTest::newRow("1316 mode 1") << 1316 << 1 << false;
    }

    void lotse()
    {
        QFETCH(int, command);
        QFETCH(int, modi);
        QFETCH(bool, off);
        QCOMPARE(S::applies(S::LotseOff, command, modi), off);
    }

    void refreshAfter()
    {
        // For 1311 the answer depends on the mode: no refresh in mode 1, a refresh in mode 4.
        QVERIFY(!S::refreshesAfter(1311, 1));
        QVERIFY(!S::refreshesAfter(1338, 1));
        QVERIFY(S::refreshesAfter(1311, 4));
        QVERIFY(S::refreshesAfter(1316, 1));
    }
};

QTEST_MAIN(TestModiSelectionSteps)
#include "tst_modiselectionsteps.moc"
