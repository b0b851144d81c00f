/*
 * Checks the chart-of-accounts model, its tree and its search field against a real SQLite database
 * in a temporary folder. Chart fills that database and makes it the active one in KontoFactory,
 * which is where generateData() and a new AccountView find their rows, so a Chart has to exist
 * before the model or view is filled. The view's tree shows the model through a sort/filter proxy,
 * and indexes taken from tree()->model() are proxy indexes. Activated accounts and refill requests
 * travel through the shared rsDialogObserver, which the tests spy on or emit from.
 */
#include "services/finance/accountview/accountmodel.h"
#include "services/finance/accountview/accounttreeview.h"
#include "services/finance/accountview/accountview.h"
#include "QorSdkGui/label.h"
#include "kgui20/dataview/rsdialogobserver.h"
#include "kgui20/widgets/rswitharrowkeysupportedit.h"
#include "kkont20/kontofactory.h"
#include "kkont20/kontoglobal.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using QOR::AccountModel;

namespace {

// An accounts database of the active case with three classes (one of them without active
// accounts, one with a damaged range) and a few accounts.
struct Chart
{
    // Sets up one row for each case the tests tell apart. Accounts 40, 41, 120 and 150 differ in
    // category, automatic and key and so give four different tooltips; 4400 and 4401 share the
    // digits 44 for the search.
    Chart()
    {
        QVERIFY(konto.open(dir.path() + "/konten.sqlite"));
        KontoFactory::setActiveKonto(&konto);
        exec("INSERT INTO eurKategorien (Kategorie, Bezeichnung) VALUES (7, 'Betriebseinnahmen')");
        exec("INSERT INTO eurVezaveschluessel (Vezaveschluessel, Bezeichnung, Satz) VALUES (3, 'Umsatzsteuer 19 %', 19)");
        klasse(0, 99, "Anlagevermögen");
        klasse(100, 199, "Finanzkonten");
        klasse(500, 599, "Ohne aktive Konten");
        // Written as literal SQL because klasse() takes integers and could not store bounds that
        // are text.
        exec("INSERT INTO eurKontenklassen (Klasse, Bezeichnung, vonKonto, bisKonto) "
             "VALUES (9, 'Beschädigt', '1 OR 1=1', 'x')");
        klasse(4000, 4999, "Erlöse");
        account(40, "Kfz", "Fahrzeuge", 7, 0, 0);
        account(41, "Büro", "Büroeinrichtung", 7, 1, 0);
        account(120, "Bank", "Bankkonto", 0, 1, 3);
        account(150, "Kasse", "Kasse.Bar", 0, 2, 3);
        // The one account within 500 to 599 is inactive, which is why that class must not appear
        // in the model.
        account(510, "Alt", "Nicht mehr genutzt", 0, 0, 0, false);
        account(4400, "Erlöse 19 %", "Erlöse 19 % USt", 7, 2, 3);
        account(4401, "Erlöse frei", "Erlöse steuerfrei", 7, 0, 0);
    }
    // The destructor body runs before the members are destroyed, so the factory lets go of konto
    // while it still exists.
    ~Chart() { KontoFactory::setActiveKonto(nullptr); }

    // Binds the values by position, in list order, to the question marks of the statement. A
    // failing statement is recorded as a test failure with the driver's error text.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(*konto.GetDBConnect_Ptr());
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    // The key is derived from the lower bound: 0 gives 1, 100 gives 2, 4000 gives 41. A range
    // starting between 800 and 899 would give 9, the key the damaged row already uses.
    void klasse(int von, int bis, const char* name)
    {
        exec("INSERT INTO eurKontenklassen (Klasse, Bezeichnung, vonKonto, bisKonto) VALUES (?, ?, ?, ?)",
             {von / 100 + 1, QString::fromUtf8(name), von, bis});
    }
    // The row names no class. The tests expect an account under the class whose range contains its
    // number, so 4500 lands in 4000 to 4999 without further data.
    void account(int nr, const char* kurz, const char* name, int kat, int automatik, int key, bool aktiv = true)
    {
        exec("INSERT INTO eurKontenplan (Nummer, Kurzbezeichnung, Bezeichnung, Kategorie, Aktiv, Vezaveautomatik, "
             "Vezaveschluessel) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {nr, QString::fromUtf8(kurz), QString::fromUtf8(name), kat, aktiv ? 1 : 0, automatik, key});
    }

    // Members are destroyed in reverse order: konto goes first, then the folder holding its
    // database file, then the temporary home.
    testkit::TempHome home;
    QTemporaryDir dir;
    KontoGlobal konto;
};

// Reads the first column of the direct children of parent, without descending. The default parent
// gives the class rows, a class index gives its accounts.
QStringList texts(const QAbstractItemModel& m, const QModelIndex& parent = QModelIndex())
{
    QStringList out;
    for (int r = 0; r < m.rowCount(parent); ++r)
        out << m.index(r, 0, parent).data().toString();
    return out;
}

// Searches the two levels, classes and their accounts, by number. An unknown number gives an
// invalid index, whose data() is an empty QVariant, so a comparison on it fails instead of
// crashing.
QModelIndex accountIndex(const QAbstractItemModel& m, int number)
{
    for (int c = 0; c < m.rowCount(); ++c)
        for (int r = 0; r < m.rowCount(m.index(c, 0)); ++r) {
            const QModelIndex i = m.index(r, 0, m.index(c, 0));
            if (i.data(AccountModel::AccountNumberRole).toInt() == number)
                return i;
        }
    return QModelIndex();
}

} // namespace

class TstAccountView : public QObject
{
    Q_OBJECT

private slots:
    // The test flags are global to the process and toolTips() sets one. Qt Test calls cleanup()
    // after each data row, even after a failed check, so the flag cannot leak into the next one.
    void cleanup() { QOR::global::rs_setTestFlags(0); }

    void classesAndAccounts()
    {
        Chart chart;
        AccountModel m;
        // Attached while the model is still empty, so that it also watches the signals of the
        // filling; a broken model rule aborts the run.
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        m.generateData();
        // Classes without active accounts and the damaged range are left out.
        QCOMPARE(texts(m), (QStringList{"0000 - 0099 Anlagevermögen", "0100 - 0199 Finanzkonten", "4000 - 4999 Erlöse"}));
        QCOMPARE(texts(m, m.index(0, 0)), (QStringList{"0040   Kfz", "0041   Büro"}));
        QCOMPARE(m.index(0, 0).data(Qt::FontRole).value<QFont>().weight(), int(QFont::DemiBold));
        // A class row carries no account number, which is how accountIndex() and the checks on
        // announced numbers can tell the two kinds of row apart.
        QVERIFY(!m.index(0, 0).data(AccountModel::AccountNumberRole).isValid());
        QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsDragEnabled));
        const QModelIndex kfz = m.index(0, 0, m.index(0, 0));
        QVERIFY(m.flags(kfz) & Qt::ItemIsDragEnabled);
        QVERIFY(!(m.flags(kfz) & Qt::ItemIsEditable));
        // An account's search text is its label, a blank and the long name, so a search finds
        // words of either.
        QCOMPARE(kfz.data(AccountModel::SearchTextRole).toString(), QStringLiteral("0040   Kfz Fahrzeuge"));
        // A class joins the search texts of its accounts, each with a blank in front. It therefore
        // matches whenever one of its accounts does, and the blank keeps a word start before each
        // number.
        QCOMPARE(m.index(0, 0).data(AccountModel::SearchTextRole).toString(),
                 QStringLiteral(" 0040   Kfz Fahrzeuge 0041   Büro Büroeinrichtung"));

        // mimeData() hands over ownership, hence the unique_ptr. Dragging one account gives its
        // plain number, 40 and not 0040; a class gives empty text and two accounts give no text at
        // all.
        const std::unique_ptr<QMimeData> one(m.mimeData({kfz}));
        QCOMPARE(one->text(), QStringLiteral("40"));
        const std::unique_ptr<QMimeData> cls(m.mimeData({m.index(0, 0)}));
        QVERIFY(cls->text().isEmpty());
        const std::unique_ptr<QMimeData> two(m.mimeData({kfz, m.index(1, 0, m.index(0, 0))}));
        QVERIFY(!two->hasText());

        // A refill starts from an empty model; without accounts database it stays empty.
        m.generateData();
        QCOMPARE(m.rowCount(), 3);
        // Done while Chart is still alive; its destructor later sets the same null again, which
        // changes nothing.
        KontoFactory::setActiveKonto(nullptr);
        m.generateData();
        QCOMPARE(m.rowCount(), 0);
    }

    // The automatic value picks the wording: 0 adds no key line, 1 names the key or says there is
    // none, 2 calls it a preset. Accounts 120 and 150 have category 0 and so no category line.
    // Flag 4 appends the database ids, here 7 for the category and 3 for the key.
    void toolTips_data()
    {
        QTest::addColumn<int>("account");
        QTest::addColumn<bool>("tf4");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("category, no automatic") << 40 << false << "<b>0040 Fahrzeuge</b><br>Kategorie: Betriebseinnahmen";
        QTest::newRow("automatic without key")
            << 41 << false << "<b>0041 Büroeinrichtung</b><br>Kategorie: Betriebseinnahmen<br>kein Steuerschlüssel";
        QTest::newRow("automatic with key") << 120 << false << "<b>0120 Bankkonto</b><br>Steuerschlüssel: Umsatzsteuer 19 %";
        QTest::newRow("preset key") << 150 << false << "<b>0150 Kasse.Bar</b><br>Steuerschlüsselvorbelegung: Umsatzsteuer 19 %";
        QTest::newRow("test flag 4")
            << 4400 << true
            << "<b>4400 Erlöse 19 % USt</b><br>Kategorie: Betriebseinnahmen (TF4 ID: 7)"
               "<br>Steuerschlüsselvorbelegung: Umsatzsteuer 19 % (TF4 ID: 3)";
    }
    void toolTips()
    {
        QFETCH(int, account);
        QFETCH(bool, tf4);
        QFETCH(QString, toolTip);
        Chart chart;
        // Set before the model is filled, so the result does not depend on whether the tooltip is
        // built then or on request.
        QOR::global::rs_setTestFlags(tf4 ? 0x4 : 0);
        AccountModel m;
        m.generateData();
        QCOMPARE(accountIndex(m, account).data(Qt::ToolTipRole).toString(), toolTip);
    }

    // Digits count from the start of a word: 4 finds 4400 and 4401, but not 0040, where it follows
    // two zeros. The dot and the bracket must be taken literally; as a pattern, the dot would
    // match every account and the bracket would be invalid.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("accounts");
        QTest::newRow("empty") << QString() << QStringList{"40", "41", "120", "150", "4400", "4401"};
        QTest::newRow("digit at a word start") << "4" << QStringList{"4400", "4401"};
        QTest::newRow("digits") << "44" << QStringList{"4400", "4401"};
        QTest::newRow("letters, any case") << "KFZ" << QStringList{"40"};
        QTest::newRow("dot literal") << "." << QStringList{"150"};
        QTest::newRow("percent and blank") << "19 %" << QStringList{"4400"};
        QTest::newRow("bracket literal") << "[" << QStringList();
        QTest::newRow("no match") << "zzz" << QStringList();
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, accounts);
        Chart chart;
        QOR::AccountView view;
        view.resize(300, 400);
        // isVisible() is true only when the parents are shown too, so the checks on label and tree
        // below need a shown view.
        view.show();
        auto* filter = qobject_cast<QSortFilterProxyModel*>(view.tree()->model());
        QAbstractItemModelTester tester(filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
        view.searchField()->setText(text);
        // Walks the proxy and not the source model, so the list holds exactly what the tree can
        // show, in its order.
        QStringList shown;
        for (int c = 0; c < filter->rowCount(); ++c)
            for (int r = 0; r < filter->rowCount(filter->index(c, 0)); ++r) {
                const QModelIndex i = filter->index(r, 0, filter->index(c, 0));
                shown << QString::number(i.data(AccountModel::AccountNumberRole).toInt());
            }
        QCOMPARE(shown, accounts);
        auto* empty = view.findChild<QOR::Label*>("AccountSearchEmptyLabel");
        QVERIFY(empty);
        // Label and tree take turns: with hits the tree is visible, without hits the message is.
        QCOMPARE(empty->isVisible(), accounts.isEmpty());
        QCOMPARE(view.tree()->isVisible(), !accounts.isEmpty());
        if (accounts.isEmpty())
            QCOMPARE(empty->text(), QStringLiteral("<b>Es wurden keine Konten gefunden, die zum Suchbegriff passen.</b>"));
    }

    void accountNumberIsAnnounced_data()
    {
        QTest::addColumn<int>("key");   // 0: double-click
        QTest::addColumn<bool>("onClass");
        QTest::addColumn<QStringList>("announced");
        QTest::newRow("double-click") << 0 << false << QStringList{"40"};
        QTest::newRow("enter") << int(Qt::Key_Enter) << false << QStringList{"40"};
        QTest::newRow("return") << int(Qt::Key_Return) << false << QStringList{"40"};
        QTest::newRow("space") << int(Qt::Key_Space) << false << QStringList{"40"};
        QTest::newRow("class row") << int(Qt::Key_Return) << true << QStringList();
    }
    void accountNumberIsAnnounced()
    {
        QFETCH(int, key);
        QFETCH(bool, onClass);
        QFETCH(QStringList, announced);
        Chart chart;
        QOR::AccountView view;
        view.show();
        // The observer is shared, so the spy sees the announcement without knowing which widget
        // sent it.
        QSignalSpy spy(rsDialogObserver::getDialogObserver(), &rsDialogObserver::accountDoubleClicked);
        auto* tree = view.tree();
        tree->expandAll();
        const QModelIndex cls = tree->model()->index(0, 0);
        const QModelIndex target = onClass ? cls : tree->model()->index(0, 0, cls);
        tree->setCurrentIndex(target);
        // The signal is emitted directly, which spares the test from working out the mouse
        // position of the row.
        if (key == 0)
            emit tree->doubleClicked(target);
        else
            QTest::keyClick(tree, Qt::Key(key));
        // Comparing the whole list also catches an account that is announced twice for one key
        // press.
        QStringList got;
        for (const QList<QVariant>& a : spy)
            got << a.at(0).toString();
        QCOMPARE(got, announced);
    }

    // Up leaves the tree only from its very first row. From account 40 the first press reaches the
    // class row above and must not signal; the second finds no row above and asks for the search
    // field once.
    void upOnFirstRowFocusesSearch()
    {
        Chart chart;
        QOR::AccountView view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* tree = view.tree();
        QSignalSpy toSearch(tree, &QOR::AccountTreeView::setFocusToSearch);
        tree->expandAll();
        tree->setCurrentIndex(tree->model()->index(0, 0, tree->model()->index(0, 0)));
        QTest::keyClick(tree, Qt::Key_Up);   // to the class row above
        QCOMPARE(toSearch.size(), 0);
        QCOMPARE(tree->currentIndex(), tree->model()->index(0, 0));
        QTest::keyClick(tree, Qt::Key_Up);
        QCOMPARE(toSearch.size(), 1);
    }

    // Clearing the search keeps the selected account in sight by expanding its class and leaving
    // the other class checked here collapsed.
    void clearingTheSearchShowsTheSelectedAccount()
    {
        Chart chart;
        QOR::AccountView view;
        view.show();
        // Only account 150 matches, so its class is row 0 of the proxy for now. Once the field is
        // cleared, the same class is row 1 again.
        view.searchField()->setText("Kasse");
        auto* tree = view.tree();
        QVERIFY(tree->isExpanded(tree->model()->index(0, 0)));
        tree->setCurrentIndex(tree->model()->index(0, 0, tree->model()->index(0, 0)));
        view.searchField()->clear();
        const QModelIndex finanz = tree->model()->index(1, 0);
        QVERIFY(tree->isExpanded(finanz));
        QVERIFY(!tree->isExpanded(tree->model()->index(0, 0)));
        QCOMPARE(tree->currentIndex().data(AccountModel::AccountNumberRole).toInt(), 150);
        // Without a selection, clearing collapses everything.
        view.searchField()->setText("Kfz");
        // clearSelection() deselects the rows but does not itself change the current index.
        tree->clearSelection();
        view.searchField()->clear();
        QVERIFY(!tree->isExpanded(finanz));
    }

    void refillOnSignal()
    {
        Chart chart;
        QOR::AccountView view;
        // The view has filled itself on construction; no generateData() call is needed here.
        QCOMPARE(view.tree()->model()->rowCount(), 3);
        // Account 4500 falls into the existing class 4000 to 4999 and adds no top-level row. Only
        // the new class with account 8100 raises the count from 3 to 4.
        chart.account(4500, "Neu", "Neues Konto", 0, 0, 0);
        chart.klasse(8000, 8999, "Sonstige");
        chart.account(8100, "Sonst", "Sonstiges", 0, 0, 0);
        emit rsDialogObserver::getDialogObserver()->refillAccounts();
        QCOMPARE(view.tree()->model()->rowCount(), 4);
    }

    // A database of the earlier layout gets the new columns on open; its data stays.
    void olderDatabaseGetsTheNewColumns()
    {
        testkit::TempHome home;
        QTemporaryDir dir;
        const QString path = dir.path() + "/alt.sqlite";
        {
            // The connection and its query live in this inner block because removeDatabase() below
            // expects that nothing uses the connection any more.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "alt");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // The old tables lack the range columns of the classes, and the short name, category,
            // automatic and key of the accounts.
            QVERIFY(q.exec("CREATE TABLE eurKontenklassen (Klasse INTEGER PRIMARY KEY, Bezeichnung TEXT)"));
            QVERIFY(q.exec("CREATE TABLE eurKontenplan (Nummer INTEGER PRIMARY KEY, Bezeichnung TEXT, Klasse INTEGER, "
                           "Aktiv INTEGER NOT NULL DEFAULT 1, Anfangsbestand INTEGER NOT NULL DEFAULT 0)"));
            QVERIFY(q.exec("INSERT INTO eurKontenplan (Nummer, Bezeichnung) VALUES (1200, 'Bank')"));
            db.close();
        }
        QSqlDatabase::removeDatabase("alt");
        KontoGlobal konto;
        QVERIFY(konto.open(path));
        QSqlQuery q(*konto.GetDBConnect_Ptr());
        // Naming the columns is the check itself: SQLite refuses the statement if one of them was
        // not added.
        QVERIFY2(q.exec("SELECT Nummer, Kurzbezeichnung, Kategorie, Vezaveautomatik, Vezaveschluessel FROM eurKontenplan"),
                 qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1200);
        QCOMPARE(q.value(2).toInt(), 0);
        // The table has no rows, so a statement that runs is all that can be checked.
        QVERIFY(q.exec("SELECT vonKonto, bisKonto FROM eurKontenklassen"));
    }
};

QTEST_MAIN(TstAccountView)
#include "tst_accountview.moc"
