/*
 * Exercises the dialog for picking a member and the table model behind it. Member records go into
 * the model, which applies the text filter; the view shows them through a sort proxy, and a chosen
 * row has to find its way back to the original record. Dialogs are run to the end by a scripted
 * button click, after which result code, chosen record and saved header state are checked. Each
 * test gets a fresh home, because closing a dialog stores the header state.
 */
#include "vezave/ovlwebportalauswahl.h"
#include "vezave/ovlwebportal.h"
#include "kcore20/options/venoini.h"
#include "qorservices512/interaction.h"
#include "testkit/testkit.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QHelpEvent>
#include <QTableView>
#include <QToolTip>
#include <QtTest>

namespace {
// Passing a null QString leaves the number out of the record altogether; an empty but non-null
// text would be stored as an empty number.
MitgliedDaten mitglied(const QString& nr, const QString& name, const QString& vorname)
{
    MitgliedDaten m;
    if (!nr.isNull())
        m.insert(OvlTag::MGNr, nr);
    m.insert(OvlTag::NName, name);
    m.insert(OvlTag::VName, vorname);
    return m;
}

// The records cover the awkward cases: Bernd has no number, and "Meier" and "meier" differ only in
// case. Tests rely on the order, for example on index 3 being dora.
QList<MitgliedDaten> vier()
{
    return {mitglied("17", "Meier", "Anna"), mitglied(QString(), "Schulz", "Bernd"), mitglied("3", "Zander", "Carla"),
            mitglied("205", "meier", "dora")};
}

// Reads the displayed text from top to bottom. Given the dialog's own table model it shows the
// filtered order; given the view's model it shows the sorted order.
QStringList spalte(const QAbstractItemModel* m, int column)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

// Collects the push buttons at any depth in child order. Since the list is compared as a whole, an
// extra or reordered button fails the test.
QStringList knoepfe(QDialog* d)
{
    QStringList out;
    for (QPushButton* b : d->findChildren<QPushButton*>())
        out << b->text();
    return out;
}
} // namespace

// The home is held by a pointer so that it can be replaced per test. A header state saved by one
// test would otherwise sort the table of the next.
class TstOvlWebPortalAuswahl : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;

private slots:
    void init() { m_home.reset(new testkit::TempHome); }
    // Qt Test also calls this after a failed test, so the old home is gone before the next init().
    void cleanup() { m_home.reset(); }

    void titleAndButtons_data()
    {
        QTest::addColumn<bool>("allowNew");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("choose only") << false << "Mitglied auswählen" << QStringList{"Auswählen", "Abbrechen"};
        QTest::newRow("with new member") << true << "Mitglied auswählen oder neu anlegen"
                                         << QStringList{"Auswählen", "Neu anlegen", "Abbrechen"};
    }
    void titleAndButtons()
    {
        QFETCH(bool, allowNew);
        QOR_OvlWebPortalMitgliedAuswahl d(vier(), allowNew, nullptr);
        QTEST(d.windowTitle(), "title");
        QTEST(knoepfe(&d), "buttons");
        QVERIFY(!(d.windowFlags() & Qt::WindowContextHelpButtonHint));
        // The size is checked without showing the dialog, so it must be set during construction.
        QCOMPARE(d.size(), QSize(600, 600));
        const QStringList headers{d.tabellenModell()->headerData(0, Qt::Horizontal).toString(),
                                  d.tabellenModell()->headerData(1, Qt::Horizontal).toString(),
                                  d.tabellenModell()->headerData(2, Qt::Horizontal).toString()};
        QCOMPARE(headers, (QStringList{"MG-Nr.", "Name des Mitgliedes", "Vorname des Mitgliedes"}));
    }

    // The filter runs over the compact display text ("<leer>" for a missing number), case ignored.
    void filter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty: all") << "" << QStringList{"Meier", "Schulz", "Zander", "meier"};
        QTest::newRow("no number") << "leer" << QStringList{"Schulz"};
        QTest::newRow("upper case finds lower") << "MEIER" << QStringList{"Meier", "meier"};
        // This row fixes the layout of the searched text: number and name are separated by a
        // single space. The tool tip text, with its dash, would not match "17 mei".
        QTest::newRow("number and name") << "17 mei" << QStringList{"Meier"};
        QTest::newRow("first name") << "carla" << QStringList{"Zander"};
        QTest::newRow("nothing") << "xyz" << QStringList();
    }
    void filter()
    {
        QFETCH(QString, text);
        QOR_OvlWebPortalMitgliedAuswahl d(vier(), false, nullptr);
        QLineEdit* edit = d.findChild<QLineEdit*>("filter");
        QVERIFY(edit);
        edit->setText("Sch");   // a previous filter does not stick
        edit->setText(text);
        // Reads the model before sorting, so matches appear in the order of vier(): "Meier" before
        // "meier".
        QTEST(spalte(d.tabellenModell(), 1), "names");
        edit->clear();
        QCOMPARE(d.tabellenModell()->rowCount(), 4);
    }

    void modelData()
    {
        QOR_OvlWebPortalMitgliedTableModel m(vier(), nullptr);
        QCOMPARE(m.columnCount(), 3);
        // A missing number is shown as an empty cell; the placeholder exists only in the text that
        // the filter searches.
        QCOMPARE(m.index(1, 0).data().toString(), QString());
        QCOMPARE(m.index(0, 2).data().toString(), QStringLiteral("Anna"));
        QCOMPARE(m.index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("17 - Meier, Anna"));
        // No value is offered for editing, since the model supplies display and tool tip texts
        // only for reading here.
        QVERIFY(!m.index(0, 1).data(Qt::EditRole).isValid());
        QCOMPARE(m.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
        QCOMPARE(m.headerData(2, Qt::Vertical).toString(), QStringLiteral("3"));
        QVERIFY(!m.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
        QCOMPARE(m.getMitglied(m.index(3, 0)).value(OvlTag::MGNr), QStringLiteral("205"));
        // An invalid index gives an empty record, which the dialog needs when no row is selected.
        QVERIFY(m.getMitglied(QModelIndex()).isEmpty());
        m.setFilter("Zander");
        // After filtering, row 0 is Zander, who was row 2 before. Row numbers restart at 1, and
        // getMitglied() must use the filtered rows, or it would return Anna.
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(m.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
        QVERIFY(m.getMitglied(m.index(0, 0)).value(OvlTag::NName) == "Zander");
    }

    // Markup in member data is shown literally in the table's tool tip.
    void toolTipShowsMarkupLiterally()
    {
        QOR_OvlWebPortalMitgliedAuswahl d({mitglied("1", "<b>Fett</b>", "A&B")}, false, nullptr);
        d.show();
        // The window has to be exposed first, as cell positions and tool tips need a laid-out,
        // visible table.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QWidget* vp = d.tabelle()->viewport();
        // The index comes from the view's own model, the sort proxy; visualRect() cannot place an
        // index of the source model.
        const QRect cell = d.tabelle()->visualRect(d.tabelle()->model()->index(0, 1));
        QHelpEvent help(QEvent::ToolTip, cell.center(), vp->mapToGlobal(cell.center()));
        QApplication::sendEvent(vp, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        // The text is wrapped in a paragraph and so shown as rich text. Angle brackets and the
        // ampersand must be escaped first, or the name would appear in bold. The pre style keeps
        // the text on one line.
        QCOMPARE(QToolTip::text(), QStringLiteral("<p style='white-space:pre'>1 - &lt;b&gt;Fett&lt;/b&gt;, A&amp;B</p>"));
        QToolTip::hideText();
    }

    // The chosen row is taken through the sort proxy; without a current row the record is empty.
    void chooseThroughTheSortedTable()
    {
        QOR_OvlWebPortalMitgliedAuswahl d(vier(), true, nullptr);
        QVERIFY(d.getMitglied().isEmpty());
        d.tabelle()->sortByColumn(2, Qt::DescendingOrder);   // dora, Carla, Bernd, Anna (code order)
        // Row 0 of the sorted view is record 3 of the source list. Without mapping back through
        // the proxy the result would be Anna, record 0.
        d.tabelle()->setCurrentIndex(d.tabelle()->model()->index(0, 0));
        QCOMPARE(d.getMitglied(), vier().at(3));
        // The answer is prepared before execDialog(), because that call returns only after the
        // dialog has closed. Buttons are found by object name, not by their caption.
        testkit::InteractionScript s;
        s.answerDialog([](QDialog* dlg) { dlg->findChild<QPushButton*>("auswaehlen")->click(); });
        QCOMPARE(QorServices::execDialog(&d), int(QDialog::Accepted));
        QVERIFY(!d.isNeuAnlegen());
    }

    // Both the choose and the new button end with Accepted, so callers must ask isNeuAnlegen() to
    // tell them apart.
    void newMemberAccepts()
    {
        QOR_OvlWebPortalMitgliedAuswahl d(vier(), true, nullptr);
        testkit::InteractionScript s;
        s.answerDialog([](QDialog* dlg) { dlg->findChild<QPushButton*>("neuanlegen")->click(); });
        QCOMPARE(QorServices::execDialog(&d), int(QDialog::Accepted));
        QVERIFY(d.isNeuAnlegen());
    }

    // The header state survives in the INI file, sort indicator included, whatever the result;
    // a broken value leaves the default header.
    void headerStateIsKept()
    {
        {
            // The inner block destroys the first dialog before the saved value is read. It ends
            // with Cancel, so saving must not depend on acceptance.
            QOR_OvlWebPortalMitgliedAuswahl d(vier(), false, nullptr);
            d.tabelle()->sortByColumn(1, Qt::DescendingOrder);
            testkit::InteractionScript s;
            s.answerDialog([](QDialog* dlg) { dlg->findChild<QPushButton*>("abbrechen")->click(); });
            QCOMPARE(QorServices::execDialog(&d), int(QDialog::Rejected));
        }
        const QString saved = VenoIni::getInstance()->getString("OVL_MitgliedAuswahl_HeaderState");
        QVERIFY(!saved.isEmpty());
        // The stored text must equal its lower-case form, so its hex digits are written in small
        // letters.
        QCOMPARE(saved, saved.toLower());
        {
            QOR_OvlWebPortalMitgliedAuswahl d(vier(), false, nullptr);
            QCOMPARE(d.tabelle()->horizontalHeader()->sortIndicatorSection(), 1);
            QCOMPARE(d.tabelle()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
            // Sorting follows character codes, where small letters come after capitals. Descending
            // order therefore starts with "meier", ahead of "Zander".
            QCOMPARE(spalte(d.tabelle()->model(), 1).first(), QStringLiteral("meier"));
        }
        // Overwrites the good value with text that is not hex. The third dialog must still open
        // with all four rows and stretched columns.
        VenoIni::getInstance()->writeString(VenoIni::mainSection(), "OVL_MitgliedAuswahl_HeaderState", "zz-not-hex");
        QOR_OvlWebPortalMitgliedAuswahl d(vier(), false, nullptr);
        QCOMPARE(d.tabelle()->model()->rowCount(), 4);
        QCOMPARE(d.tabelle()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    }
};

// Widgets are created here, so the full application object is needed.
QTEST_MAIN(TstOvlWebPortalAuswahl)
#include "tst_ovlwebportalauswahl.moc"
