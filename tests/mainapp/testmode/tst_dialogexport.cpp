// The developer tools over the program's dialogs: the resource check against the dialog id
// table, the dialogs of the navigation with their controls as JSON (walk, filter, name rule,
// file and its failures), and the renewal of the help search index in the background.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/resources/dlgidtab.h"
#include "kgui20/help/helpsearch.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using QorPlatformApi::LogSink;

namespace {
using Table = QVector<QPair<int, QString>>;

// The node is owned by the unique_ptr until addNode takes it over; the pointer handed back serves
// as the parent for later calls, and a null parent is used for the top node. The data path comes
// from the name alone, not from the dialog path: name "A" gives "Aa_[M]\A_".
rsNaviNode* addDialog(rsNaviTreeBase_& tree, rsNaviNode* parent, const QString& path, const QString& name,
                      const rsNaviNode::FieldList& fields = {}, int owner = 1)
{
    auto node = std::make_unique<rsNaviNode>(path, name, owner, QorServices::NaviPath("Aa_[M]\\" + name + "_"));
    node->setName(name);
    node->setFields(fields);
    return tree.addNode(std::move(node), parent);
}

// The program's filter hides nodes whose name begins with "X" in this test.
bool hideX(rsNaviNode* node) { return !node->getName().startsWith('X'); }

// Keeps the order of the array, so a comparison with a list also checks the order of the walk. An
// entry without a name yields an empty string and still counts.
QStringList names(const QJsonArray& dialogs)
{
    QStringList out;
    for (const QJsonValue& d : dialogs)
        out << d.toObject().value("name").toString();
    return out;
}
} // namespace

// QtTest calls init and cleanup around every data row, so each row gets its own home, program
// state and case. The tests swap program-wide state (dialog id table, navigation tree, index
// path): the table and the path go back in cleanup, the tree inside the test that swapped it. Log
// checks rely on a clear just before the call under test.
class TstDialogExport : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        rs_setAnyTest(true);
        testkit::resetProgram(0x10037);
        testkit::freshIncomeTaxCase();
        LogSink::clear();
    }
    void cleanup()
    {
        // Without this, programTableIsComplete would check the last table set by checkResourcen
        // instead of the program's own.
        QOR::global::resetDlgIdTab();
        // The path may point below the home that goes in the next step, so it is emptied first.
        QOR::HelpIndexer::setPathToIndex(QString());
        m_home.reset();
    }

    void checkResourcen_data()
    {
        QTest::addColumn<Table>("table");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("empty table") << Table{} << QStringList{};
        QTest::newRow("the program's dialogs") << Table{{31261, "xmlres"}, {31268, "xmlres"}} << QStringList{};
        // The message pads the id to five digits: 42 appears as 00042.
        QTest::newRow("missing module") << Table{{42, "M"}} << QStringList{"Resource nicht gefunden: 00042 M"};
        QTest::newRow("missing dialog, the next still checked")
            << Table{{99999, "xmlres"}, {31262, "xmlres"}, {7, "xmlres"}}
            << QStringList{"Resource nicht gefunden: 99999 xmlres", "Resource nicht gefunden: 00007 xmlres"};
        // The first rows show that 31261 exists in xmlres, so only the module name can cause this
        // error.
        QTest::newRow("a module name is no path") << Table{{31261, "../xmlres"}} << QStringList{"Resource nicht gefunden: 31261 ../xmlres"};
        // Entry 42 "M" gives an error in the row "missing module"; its absence here shows that the
        // check stopped at id 0.
        QTest::newRow("the table ends at id 0 without module") << Table{{31261, "xmlres"}, {0, ""}, {42, "M"}} << QStringList{};
    }
    void checkResourcen()
    {
        QFETCH(Table, table);
        QFETCH(QStringList, errors);
        QOR::global::setDlgIdTab(table);
        rsDroMainWindow w;
        // Drops whatever the window's construction logged, so only lines of checkResourcen count.
        LogSink::clear();
        w.checkResourcen();
        // Compares the full list: an additional error, a lost one or a changed order fails the
        // row.
        QCOMPARE(LogSink::texts(LogSink::Error), errors);
        // One info line is expected in every row, with or without errors and for the empty table
        // too.
        QCOMPARE(LogSink::texts(LogSink::Info).filter("CheckResourcen").size(), 1);
    }

    // The shipped table names only dialogs the program holds.
    void programTableIsComplete()
    {
        // Id 0 ends the table, so an empty one would pass the check below without a single dialog
        // looked up.
        QVERIFY(QOR::global::getIdFromDlgIdTabByIndex(0) != 0);
        rsDroMainWindow w;
        LogSink::clear();
        w.checkResourcen();
        QCOMPARE(LogSink::texts(LogSink::Error), QStringList());
    }

    // Depth first, a node before its children; a filtered node drops its whole subtree, an
    // invisible child too; names lose their path, index and suffix.
    void collectWalksTheShownTree()
    {
        rsNaviTreeBase_ tree;
        rsNaviNode* a = addDialog(tree, nullptr, "A[M]", "A", {{"a1_Feld", "Feld A"}});
        addDialog(tree, a, "A[M]\\A1", "Bereich\\Teil\\KI0000[1]", {{"ki1_Vorname", "Vorname"}});
        rsNaviNode* x = addDialog(tree, a, "A[M]\\X", "X0001");
        addDialog(tree, x, "A[M]\\X\\Y", "Y0001");   // visible, but below a filtered node
        rsNaviNode* hidden = addDialog(tree, a, "A[M]\\H", "H0001");
        hidden->setVisible(false);
        addDialog(tree, hidden, "A[M]\\H\\Z", "Z0001");
        addDialog(tree, a, "A[M]\\P", "SA0019(Kind){x}", {}, 7);
        // Type 10 differs from the filter: the node itself is left out, but its child U0001 is
        // still listed.
        rsNaviNode* themeOnly = addDialog(tree, a, "A[M]\\T", "T0001");
        themeOnly->setType(10);
        addDialog(tree, themeOnly, "A[M]\\T\\U", "U0001");
        tree.setMainFilter(hideX);
        rsDroMainWindow w;
        rsNaviTreeBase_* before = rs_getNaviTree();
        rs_setNaviTree(&tree);
        QJsonArray dialogs;
        w.collectDialogsAsJson(a, dialogs);
        // A null node must add nothing; the expected names below come from the first call alone.
        w.collectDialogsAsJson(nullptr, dialogs);
        // Restored before the first check, because a failing QCOMPARE leaves the function at once
        // and the program would keep a pointer to the destroyed local tree.
        rs_setNaviTree(before);
        // Of nine nodes four remain: X0001 and Y0001 fall to the filter, H0001 and Z0001 to the
        // invisible parent, T0001 to its type. "Bereich\Teil\KI0000[1]" becomes KI0000 and
        // "SA0019(Kind){x}" becomes SA0019.
        QCOMPARE(names(dialogs), (QStringList{"A", "KI0000", "SA0019", "U0001"}));
        const QJsonObject first = dialogs.at(0).toObject();
        QCOMPARE(first.value("dialogPath").toString(), QString("A[M]"));
        QCOMPARE(first.value("dataPath").toString(), QString("Aa_[M]\\A_"));
        QCOMPARE(first.value("owner").toInt(), 1);
        const QJsonArray controls = first.value("controls").toArray();
        QCOMPARE(controls.size(), 1);
        QCOMPARE(controls.at(0).toObject().value("name").toString(), QString("a1_Feld"));
        QCOMPARE(controls.at(0).toObject().value("label").toString(), QString("Feld A"));
        // A control's data path is the dialog's data path, a backslash and the control's name.
        QCOMPARE(controls.at(0).toObject().value("dataPath").toString(), QString("Aa_[M]\\A_\\a1_Feld"));
        QCOMPARE(dialogs.at(2).toObject().value("owner").toInt(), 0);   // 7 is no owner
    }

    // The file of the whole program tree, and the failures of the export.
    void exportFile_data()
    {
        QTest::addColumn<QString>("target");   // below the home; "" cancels
        QTest::addColumn<bool>("emptyTree");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("written") << "dialoge.json" << false << "Hinweis" << "Dialoge wurden als %1 exportiert.";
        QTest::newRow("cancelled") << "" << false << "" << "";
        QTest::newRow("folder missing") << "fehlt/dialoge.json" << false << "Fehler"
                                        << "Die Dialoge konnten nicht als %1 exportiert werden: ";
        QTest::newRow("tree without dialogs") << "dialoge.json" << true << "Fehler" << "Dialoge konnten nicht exportiert werden.";
    }
    void exportFile()
    {
        QFETCH(QString, target);
        QFETCH(bool, emptyTree);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        const QString path = target.isEmpty() ? QString() : m_home->path() + "/" + target;
        testkit::InteractionScript script;
        script.answerText(path);
        // The file dialog takes the first answer, the message box the second; a cancelled export
        // shows no box, so no button is scripted for it.
        if (!caption.isEmpty())
            script.answerButton(0);
        rsDroMainWindow w;
        rsNaviTreeBase_ empty;
        rsNaviTreeBase_* before = rs_getNaviTree();
        if (emptyTree)
            rs_setNaviTree(&empty);
        w.createJsonFileOfControlsFromDialogs();
        // Both paths put the old tree back before any check can leave the function.
        rs_setNaviTree(before);
        QCOMPARE(script.asked().first().title, QString("Liste der Controls speichern unter..."));
        QCOMPARE(script.asked().first().detail, QString("JSON files (*.json)"));
        QCOMPARE(script.asked().size(), caption.isEmpty() ? 1 : 2);
        if (!caption.isEmpty()) {
            QCOMPARE(script.last().title, caption);
            // For the missing folder the text is cut at the first ": ", which leaves the reason
            // after it open. The success text has no such mark and is compared whole.
            QVERIFY2(script.last().text.startsWith(text.contains("%1") ? text.arg(path).section(": ", 0, 0) : text),
                     qPrintable(script.last().text));
        }
        const bool written = caption == "Hinweis";
        QCOMPARE(QFile::exists(path), written);
        // Counting the JSON files of the home also catches an export under another name, which the
        // check of the path alone would miss.
        QCOMPARE(QDir(m_home->path()).entryList({"*.json"}, QDir::Files).size(), written ? 1 : 0);
        if (!written)
            return;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.contains("\n    \"dialogs\": ["));   // indented
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        // The document has exactly one top-level key; another one would fail here.
        QCOMPARE(doc.object().keys(), QStringList{"dialogs"});
        const QStringList got = names(doc.object().value("dialogs").toArray());
        QVERIFY(got.contains("AA0001"));
        QVERIFY(got.contains("KI0000"));
    }

    // The main window's indexer builds both indexes on its own thread; the slot does not wait.
    void renewSearchIndex()
    {
        // Set before the window and its indexer exist, so the index is built below the temporary
        // home.
        QOR::HelpIndexer::setPathToIndex(m_home->path() + "/Hilfeindex");
        rsDroMainWindow w;
        QOR::IndexerProcess* indexer = w.getHelpIndexer();
        QVERIFY(indexer);
        // The spy must listen before the renewal starts, as the signal could otherwise come before
        // anyone counts it.
        QSignalSpy done(indexer, &QOR::IndexerProcess::finished);
        // No index exists yet below the new path, which reads as version 0; the successful run
        // below raises it to 1.
        QCOMPARE(QOR::HelpIndexer::readIndexVersion(), 0);
        w.testRenewSearchIndex();
        QCOMPARE(indexer->options(), 1);
        // Waits in an event loop for at most 20 seconds and returns false on timeout, so a hanging
        // indexer fails the test instead of blocking it.
        QVERIFY(done.wait(20000));
        QCOMPARE(done.first().first().toBool(), true);
        QCOMPARE(QOR::HelpIndexer::readIndexVersion(), 1);
        QVERIFY(QFile::exists(QOR::SearchXmlIndexer::currentIndexFile()));
        rsSearchResults r;
        QOR::HelpSearch(true).search("Einspruch", r, QString(), false, false);
        QVERIFY(r.size() > 0);
        QVERIFY(!QOR::HelpIndexer::isGenerating());
    }
};

// The class with Q_OBJECT stands in a .cpp file, so its generated meta-object code has to be
// included after it.
QTEST_MAIN(TstDialogExport)
#include "tst_dialogexport.moc"
