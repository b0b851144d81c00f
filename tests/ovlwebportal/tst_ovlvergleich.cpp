// Comparing two member records, and choosing rows in the difference dialog.
#include "portalfixture.h"
#include "kimp20/uxbimportdialog.h"
#include "qorplatformapi512/testflags.h"
#include <QTableWidget>
#include <QtTest>

namespace {
MitgliedDaten rec(const QStringList& pairs)
{
    MitgliedDaten m;
    for (const QString& p : pairs)
        m.insert(p.section(QLatin1Char('='), 0, 0), p.section(QLatin1Char('='), 1));
    return m;
}
} // namespace

class TstOvlVergleich : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QOR::global::rs_setTestFlags(0); }

    void compare_data()
    {
        QTest::addColumn<MitgliedDaten>("first");
        QTest::addColumn<MitgliedDaten>("second");
        QTest::addColumn<QStringList>("tags");
        QTest::newRow("both empty") << MitgliedDaten() << MitgliedDaten() << QStringList();
        QTest::newRow("one empty") << MitgliedDaten() << rec({"NName=Muster", "Ort=  ", "RNr=abc", "Tel=1"}) << QStringList{"NName", "Tel"};
        QTest::newRow("blanks around") << rec({"NName= Muster "}) << rec({"NName=Muster"}) << QStringList();
        QTest::newRow("letter case") << rec({"NName=muster"}) << rec({"NName=Muster"}) << QStringList{"NName"};
        QTest::newRow("reference never") << rec({"RNr=a"}) << rec({"RNr=b"}) << QStringList();
        QTest::newRow("tags of both sides") << rec({"Ort=A", "VName=E"}) << rec({"Ort=B", "MGNr=7", "VName=E"}) << QStringList{"MGNr", "Ort"};
    }
    void compare()
    {
        QFETCH(MitgliedDaten, first);
        QFETCH(MitgliedDaten, second);
        QFETCH(QStringList, tags);
        const MitgliedDaten a = first, b = second;
        const QMap<QString, DIFFDATA> rows = OvlWebPortal::compareMembers(first, second);
        QCOMPARE(rows.keys(), tags);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            QCOMPARE(it.value().label, OvlWebPortal::getSpaltentitel().value(it.key()));
            QCOMPARE(it.value().wert1, first.value(it.key()));
            QCOMPARE(it.value().wert2, second.value(it.key()));
            QCOMPARE(it.value().checkState, 0);
        }
        QCOMPARE(first, a);
        QCOMPARE(second, b);
    }

    void testFlagShowsTag()
    {
        QOR::global::rs_setTestFlags(0x4);
        QCOMPARE(OvlWebPortal::compareMembers(rec({"NName=A"}), rec({"NName=B"})).value("NName").label,
                 QStringLiteral("Name des Mitgliedes (NName)"));
    }

    // Choosing rows: only the ticked rows get state 2; values show as plain text.
    void dialogChoosesRows()
    {
        testkit::TempHome home;
        QMap<QString, DIFFDATA> rows =
            OvlWebPortal::compareMembers(rec({"NName=<b>Neu</b>", "Ort=B", "Tel=1"}), rec({"NName=Alt", "Ort=A", "Tel=2"}));
        UxbImportDialog dialog(nullptr, &rows, "OVL WebPortal", true, true);
        testkit::InteractionScript s;
        s.answerDialog([](QDialog* d) {
            auto* table = d->findChild<QTableWidget*>("rows");
            QCOMPARE(table->rowCount(), 3);
            QCOMPARE(table->item(0, 1)->text(), QStringLiteral("<b>Neu</b>"));
            QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("OVL WebPortal"));
            for (int r = 0; r < 3; ++r)
                QCOMPARE(table->item(r, 0)->checkState(), Qt::Unchecked);
            table->item(0, 0)->setCheckState(Qt::Checked);
            table->item(2, 0)->setCheckState(Qt::Checked);
            d->accept();
        });
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(dialog.getAnzImport(), 2);
        QCOMPARE(rows.value("NName").checkState, 2);
        QCOMPARE(rows.value("Ort").checkState, 0);
        QCOMPARE(rows.value("Tel").checkState, 2);
    }

    // As a confirmation every row starts ticked; a cancel chooses nothing.
    void dialogConfirmOrCancel()
    {
        testkit::TempHome home;
        QMap<QString, DIFFDATA> rows = OvlWebPortal::compareMembers(rec({"Ort=B"}), rec({"Ort=A"}));
        {
            UxbImportDialog dialog(nullptr, &rows, "OVL WebPortal", false, false);
            testkit::InteractionScript s;
            s.answerDialog([](QDialog* d) { d->accept(); });
            QCOMPARE(dialog.exec(), 1);
            QCOMPARE(dialog.getAnzImport(), 1);
        }
        rows = OvlWebPortal::compareMembers(rec({"Ort=B"}), rec({"Ort=A"}));
        UxbImportDialog dialog(nullptr, &rows, "OVL WebPortal", false, false);
        testkit::InteractionScript s;
        s.answerClose();
        QCOMPARE(dialog.exec(), 0);
        QCOMPARE(dialog.getAnzImport(), 0);
        QCOMPARE(rows.value("Ort").checkState, 0);
    }
};

QTEST_MAIN(TstOvlVergleich)
#include "tst_ovlvergleich.moc"
