// Developer commands of the second block that show framework dialogs or write developer files:
// the overview-page test (103), the widget sampler (104), the dispatch-data JSON (105), the
// previous year's receipts (106), the form-id list (142) and the filing agent's models (150).
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/elster/prt_.h"
#include "kcore20/resources/rstranslate.h"
#include "kcore20/text/rsglobalpath.h"
#include "kgui20/dialogs/qorprintdialog.h"
#include "kgui20/elster/qorprintcollection.h"
#include "kgui20/elster/abgabeagent.h"
#include "kgui20/elster/abgabeformmodel.h"
#include "kgui20/mainwindow/rslinkaction.h"
#include "kgui20/wizards/qorbelegabrufassistent.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorservices512/changepassworddialog.h"
#include "qorservices512/qoroverviewpage.h"
#include "qorservices512/qoroverviewpagetest.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest>
#include <memory>

namespace {
// A file that cannot be opened reads as empty bytes, the same as an empty file, so callers that
// need to tell the two apart check for existence separately.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Creates the parent folders first and replaces any earlier content. A failing QVERIFY in here
// leaves just this helper: the test is marked as failed, but its caller runs on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// A PDF of one page with a line of text.
QByteArray onePagePdf(const QString& text)
{
    QByteArray bytes;
    // The buffer writes into the byte array above it, so that array has to be declared first and
    // outlive both the buffer and the writer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter p(&writer);
    p.drawText(QPointF(200, 200), text);
    // Ending the painter makes the writer finish the document. Returned before this step, the
    // bytes would lack the closing parts of the PDF.
    p.end();
    return bytes;
}
// Counts page objects by their dictionary entry. The character after "Page" has to be part of the
// pattern, because the page tree's "/Type /Pages" would match otherwise: a document of two pages
// would count as three. It works on page dictionaries stored as plain text, not inside compressed
// streams.
int pdfPages(const QByteArray& pdf) { return pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "); }

// The type goes into the account name, so type 1 gives "konto-1", while the caller chooses the
// uuid. A result read back therefore shows which entry it was taken from.
QOR::KXADaten::AbgabeEntry delivery(int art, const QString& uuid)
{
    return QOR::KXADaten::AbgabeEntry{QStringLiteral("12345678901"), QStringLiteral("konto-%1").arg(art), uuid,
                                      QStringLiteral("2021-06-01T12:00:00Z"), art};
}
// Works on a local record that has to be handed back with the setter, under the same owner it was
// read for. Calls in sequence append in that sequence, which the search from the end depends on.
void addDelivery(Prt_* prt, const QOR::KXADaten::AbgabeEntry& entry)
{
    QOR::KXADaten record = prt->getKXAVersandData(QorServices::BesitzerStpfl);
    record.addAbgabeEntry(entry);
    prt->setKXAVersandData(record, QorServices::BesitzerStpfl);
}

// Runs a function with HOME on a folder of the test, so that the desktop lies there.
class HomeOn
{
public:
    // The old value is saved in the initialiser list, so before the body overwrites it. The
    // environment belongs to the whole process, hence the restore in the destructor, which also
    // runs when a failed check leaves the test early.
    explicit HomeOn(const QString& home) : m_old(qgetenv("HOME")) { qputenv("HOME", home.toUtf8()); }
    ~HomeOn() { qputenv("HOME", m_old); }

private:
    QByteArray m_old;
};
} // namespace

// Qt Test finds the private slots through the meta-object; a slot ending in _data supplies the
// rows for the slot of the same name. The tests declare the temporary home before the window, so
// the window is destroyed first and the home outlives it.
class TestDebugTools : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so deliveries
    // and values set by one row are not meant to reach the next.
    void init()
    {
        rs_setAnyTest(true);
        testkit::freshIncomeTaxCase();
    }

    // 103 lays out the element at "AA[M]" and raises its links through the link dispatcher.
    void overviewPageTest()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        // The value carries markup and a dollar sign on purpose, to show below that both reach the
        // label escaped.
        v->GetDB(QStringLiteral("AA[M]"))->setValue(QStringLiteral("aa_Name"), DatenTyp(QStringLiteral("<b>$Jonas</b>")));
        // The link activated in the dialog further down points to this element.
        v->GetDB(QStringLiteral("AA[M]\\Ab0001_"));
        QStringList links;
        // The link dispatcher is a single instance shared by the program, and the lambda refers to
        // a local list. Passing the window as context ends the connection when the window goes, so
        // no later link reaches a list that no longer exists.
        QObject::connect(rsLinkAction::getSingleInstanz(), &rsLinkAction::doLink, &w,
                         [&links](const QObject*, const QString& url, const QString&) { links << url; });
        testkit::InteractionScript script;
        QString shown;
        // The answer has to be queued before the command is called, since the dialog opens and
        // closes inside that call. What the checks need later is copied out into locals, as the
        // dialog may be gone by then.
        script.answerDialog([&shown](QDialog* d) {
            auto* test = qobject_cast<QorServices::QorOverviewPageTest*>(d);
            QVERIFY(test);
            QLabel* value = test->page()->label(QStringLiteral("wert_aa_Name"));
            QVERIFY(value);
            shown = value->text();
            QLabel* link = nullptr;
            // Takes the last element whose object name starts with "link_". Without a match, or if
            // the match is no label, the pointer stays null and the check after the loop fails.
            for (QWidget* e : test->page()->elements())
                if (e->objectName().startsWith(QLatin1String("link_")))
                    link = qobject_cast<QLabel*>(e);
            QVERIFY(link);
            // Raises the label's signal directly instead of simulating a mouse click. In the
            // address %5B, %5D and %5C stand for the two brackets and the backslash, so the path
            // is AA[M]\Ab0001_.
            emit link->linkActivated(QStringLiteral("navi:///AA%5BM%5D%5CAb0001_"));
            // Closes the dialog, which lets the command return to the test.
            d->reject();
        });
        w.debugHistory(103);
        QCOMPARE(script.asked().size(), 1);
        // The label's text is compared in its source form: angle brackets have become &lt; and
        // &gt;, and the dollar sign the numeric entity &#36;. The name is thus displayed literally
        // and not taken as bold text.
        QCOMPARE(shown, QStringLiteral("&lt;b&gt;&#36;Jonas&lt;/b&gt;"));
        QCOMPARE(links, QStringList{QStringLiteral("navi:///AA%5BM%5D%5CAb0001_")});
    }

    // 104 runs its dialogs one after another through the seam, in the order of the sampler.
    void widgetSampler()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        // Answers are used up in the order they are queued, so this list has to follow the
        // sampler's order exactly. Up to the password change it holds 1 + 1 + 1 + 1 + 3 + 3 = 10
        // answers, which makes that dialog the eleventh, at index 10.
        testkit::InteractionScript script;
        QList<int> pages;
        script.answerDialog([](QDialog* d) { d->accept(); });   // receipts and statements
        script.answerClose();                                     // second factor
        script.answerButton(QStringLiteral("Abbrechen"));          // transparent message
        script.answerDialog([&pages](QDialog* d) {
            // The static cast has no check at run time. It relies on the print dialog being the
            // fourth one; a dialog added earlier in the sampler needs its own answer before this
            // one.
            auto* print = static_cast<QOR::PrintDialog*>(d);
            print->setAllPages(false);
            print->pageEdit()->setText(QStringLiteral("3-5, 67"));
            print->accept();
            // Read inside the callback, while the dialog surely exists, and after accept, so these
            // are the pages of the accepted input.
            pages = print->pages();
        });
        for (int n = 0; n < 3; ++n)
            script.answerDialog([](QDialog* d) { d->reject(); });
        script.answerClose().answerClose().answerClose();         // three login dialogs
        QString mismatch;
        bool openAfterMismatch = false;
        script.answerDialog([&](QDialog* d) {
            // This cast, too, depends on the position in the queue, here on the last dialog being
            // the password change.
            auto* change = static_cast<QorServices::ChangePasswordDialog*>(d);
            QPushButton* ok = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            QCOMPARE(ok->text(), QStringLiteral("Passwort ändern"));
            change->oldEdit()->setText(QStringLiteral("alt"));
            change->newEdit()->setText(QStringLiteral("neu1"));
            change->repeatEdit()->setText(QStringLiteral("neu2"));
            // The first click happens with "neu1" against "neu2". It has to leave an error text
            // and keep the dialog unaccepted; the second click, with equal entries, then accepts
            // it.
            ok->click();
            mismatch = change->errorLabel()->text();
            // A dialog's result becomes Accepted only through accepting it, so any other value
            // here means that the mismatch did not let it through.
            openAfterMismatch = d->result() != QDialog::Accepted;
            change->repeatEdit()->setText(QStringLiteral("neu1"));
            ok->click();
        });
        w.debugHistory(104);
        // Nothing unexpected and nothing pending together mean that the sampler raised exactly the
        // scripted dialogs, no more and no fewer.
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(script.pending(), 0);
        const QList<QorServices::Question> asked = script.asked();
        QCOMPARE(asked.size(), 11);
        // "3-5, 67" is expanded to single pages: the range gives 3, 4 and 5, the last entry adds
        // 67.
        QCOMPARE(pages, (QList<int>{3, 4, 5, 67}));
        // Indexes 7 to 9 are the three login dialogs answered by closing them, index 10 is the
        // password change.
        QCOMPARE(asked.at(7).title, QStringLiteral("Passwort-Abfrage"));
        QCOMPARE(asked.at(8).title, QStringLiteral("Passwort entfernen"));
        QCOMPARE(asked.at(8).buttons.first(), QStringLiteral("Passwort entfernen"));
        QCOMPARE(asked.at(9).title, QStringLiteral("Login Dialog"));
        QCOMPARE(asked.at(9).checkboxText, QStringLiteral("Passwort speichern"));
        QCOMPARE(asked.at(10).title, QStringLiteral("Passwort ändern"));
        QCOMPARE(mismatch, QStringLiteral("Die beiden Eingaben des neuen Passworts stimmen nicht überein."));
        QVERIFY(openAfterMismatch);
    }

    // The page list of the print dialog.
    void printPages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<bool>("ok");
        QTest::newRow("range") << "2-4" << QList<int>{2, 3, 4} << true;
        // Blanks around the numbers are ignored, and the result is sorted without duplicates: 5,
        // 1, 5 becomes 1, 5.
        QTest::newRow("list and duplicates") << " 5, 1,5 " << QList<int>{1, 5} << true;
        // A range reaching past the last page is refused as a whole and not cut down to 66-67.
        QTest::newRow("outside") << "66-68" << QList<int>{} << false;
        QTest::newRow("reversed") << "4-2" << QList<int>{} << false;
        QTest::newRow("letters") << "1,a" << QList<int>{} << false;
        QTest::newRow("empty") << "" << QList<int>{} << false;
    }
    void printPages()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, pages);
        QFETCH(bool, ok);
        QList<int> out;
        // The pages allowed are 1 to 67. After a refusal the content of the output list is not
        // checked, so callers should not build on it.
        QCOMPARE(QOR::PrintDialog::parsePages(text, 1, 67, out), ok);
        if (ok)
            QCOMPARE(out, pages);
    }

    // 105: the delivery of data type 1 found from the end, the pages of the documents that could
    // be extracted, one file on the desktop; every failure gets the one error box and no file.
    void lirapaxJson_data()
    {
        // The uuid expected is "uuid-" plus the position in the list of types. With 2, 1, 3 the
        // type 1 stands at position 1; with 1, 2, 1 it stands at 0 and 2, and the search from the
        // end meets 2 first. An empty uuid marks the rows that have to fail.
        QTest::addColumn<QList<int>>("arts");
        QTest::addColumn<QString>("uuid");
        QTest::newRow("2, 1, 3 takes the 1") << QList<int>{2, 1, 3} << "uuid-1";
        QTest::newRow("1 at 0 and 2 takes the last") << QList<int>{1, 2, 1} << "uuid-2";
        QTest::newRow("no type 1") << QList<int>{2, 3} << "";
        QTest::newRow("no deliveries") << QList<int>{} << "";
    }
    void lirapaxJson()
    {
        QFETCH(QList<int>, arts);
        QFETCH(QString, uuid);
        if (!qorPrintCollection::canRenderPdf())
            QSKIP("PDF pages cannot be drawn in this build");
        testkit::TempHome home;
        const HomeOn desktopHome(home.path());
        // The folder has to exist under the redirected HOME before the command runs, as that is
        // where the target file is looked for.
        QDir().mkpath(home.path() + QStringLiteral("/Desktop"));
        rsDroMainWindow w;
        const ProjektIndex active = ProjektIndex::activeIndex();
        Vezave* v = GetVezavePtrGlobal(active);
        Prt_* prt = v->Prt(true);
        for (int i = 0; i < arts.size(); ++i)
            addDelivery(prt, delivery(arts.at(i), QStringLiteral("uuid-%1").arg(i)));
        // Three documents of type 2; the second is no longer in the store.
        QStringList ids;
        {
            // The block limits the life of the opened store, so it is released before the filing
            // is recorded and the command reads the documents.
            std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(active.documentContainer(1, 1, 2));
            for (int i = 0; i < 3; ++i) {
                const QString file = home.path() + QStringLiteral("/doc%1.pdf").arg(i);
                writeBytes(file, onePagePdf(QStringLiteral("Seite %1").arg(i)));
                ids << store->addFile(file, QStringLiteral("Dokument %1").arg(i));
            }
            // The id stays in the list although its document is gone. The filing below still
            // refers to all three, so the command meets one that it cannot extract.
            QVERIFY(store->remove(ids[1]));
        }
        qorAbgabeDaten filing(qorAbgabeDaten::ElsterAbgabeKXA, QorServices::BesitzerBeide, zDateTime(QDateTime(QDate(2021, 6, 1), QTime(12, 0))));
        for (int i = 0; i < 3; ++i)
            filing.addDocument(qorAbgabeDaten::AkteFinanzamt, i, ids[i]);
        AbgabeContainer(active).addAbgabe(filing);

        const QString target = home.path() + QStringLiteral("/Desktop/lirapaxAbgabe.json");
        testkit::InteractionScript script;
        // One answer serves both outcomes, as success and failure each show a single box.
        script.answerButton(0);
        w.debugHistory(105);
        QCOMPARE(script.asked().size(), 1);
        if (uuid.isEmpty()) {
            QCOMPARE(script.last().title, QStringLiteral("Fehler"));
            QCOMPARE(script.last().text, QStringLiteral("Fehler beim Erzeugen des lirapaxAbgabe-JSON."));
            QVERIFY(!QFileInfo::exists(target));
            return;
        }
        QCOMPARE(script.last().text, QStringLiteral("Das lirapaxAbgabe-JSON wurde auf dem Desktop abgelegt."));
        const QJsonObject json = QJsonDocument::fromJson(readAll(target)).object();
        QCOMPARE(json.value(QStringLiteral("anlieferungsUuid")).toString(), uuid);
        QCOMPARE(json.value(QStringLiteral("besitzer")).toString(), QStringLiteral("BEIDE"));
        // The filing's time is given without a zone, and the file has to carry the same clock time
        // read as UTC. For 12:00 on 1 June 2021 that is 1622548800000 milliseconds, which a JSON
        // number holds exactly.
        QCOMPARE(qint64(json.value(QStringLiteral("datum")).toDouble()), QDateTime(QDate(2021, 6, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
        QCOMPARE(json.value(QStringLiteral("fallUuid")).toString(), QOR::global::getFallUuid(active));
        QCOMPARE(json.value(QStringLiteral("vezaveIdentifikationsnummer")).toString(), QStringLiteral("12345678901"));
        // Comes from the delivery of type 1, whose account name was built from its type.
        QCOMPARE(json.value(QStringLiteral("userGlobalId")).toString(), QStringLiteral("konto-1"));
        const QByteArray pdf = QByteArray::fromBase64(json.value(QStringLiteral("pdf")).toString().toLatin1());
        QVERIFY(pdf.startsWith("%PDF"));
        // Three documents of one page each, less the removed one, leave two pages in the merged
        // PDF.
        QCOMPARE(pdfPages(pdf), 2);
        // The extracted files are numbered from 1 by the document's place in the filing. The
        // missing second document leaves a gap in the numbers, and the third keeps its 3.
        QVERIFY(QFileInfo::exists(QOR_ApplicationDirectories::getFilenameInWriteableHomeDir(QStringLiteral("ELSTER_1.pdf"))));
        QVERIFY(!QFileInfo::exists(QOR_ApplicationDirectories::getFilenameInWriteableHomeDir(QStringLiteral("ELSTER_2.pdf"))));
        QVERIFY(QFileInfo::exists(QOR_ApplicationDirectories::getFilenameInWriteableHomeDir(QStringLiteral("ELSTER_3.pdf"))));
    }

    // No filing of the dispatch service, or a desktop that cannot take the file: the error box.
    void lirapaxJsonFailures()
    {
        if (!qorPrintCollection::canRenderPdf())
            QSKIP("PDF pages cannot be drawn in this build");
        testkit::TempHome home;
        const HomeOn desktopHome(home.path());
        rsDroMainWindow w;
        const ProjektIndex active = ProjektIndex::activeIndex();
        // A matching delivery is there from the start, so the first run does not fail for want of
        // one; what it lacks is a filing.
        addDelivery(GetVezavePtrGlobal(active)->Prt(true), delivery(1, QStringLiteral("uuid-x")));
        testkit::InteractionScript script;
        // One answer for the error box of each of the two runs.
        script.answerButton(0).answerButton(0);
        w.debugHistory(105);
        QCOMPARE(script.last().text, QStringLiteral("Fehler beim Erzeugen des lirapaxAbgabe-JSON."));

        QString id;
        {
            std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(active.documentContainer(1, 1, 2));
            writeBytes(home.path() + QStringLiteral("/doc.pdf"), onePagePdf(QStringLiteral("Seite")));
            id = store->addFile(home.path() + QStringLiteral("/doc.pdf"), QStringLiteral("Dokument"));
        }
        qorAbgabeDaten filing(qorAbgabeDaten::ElsterAbgabeKXA, QorServices::BesitzerBeide, zDateTime(QDateTime(QDate(2021, 6, 1), QTime(12, 0))));
        // With a delivery, a filing and a stored document in place, the second run has what it
        // needs except a usable desktop.
        filing.addDocument(qorAbgabeDaten::AkteFinanzamt, 0, id);
        AbgabeContainer(active).addAbgabe(filing);
        // A plain file takes the name of the desktop folder. Nothing can be created below it, so
        // writing the JSON has to fail, and the file itself has to stay as it was.
        writeBytes(home.path() + QStringLiteral("/Desktop"), "eine Datei, kein Ordner");
        w.debugHistory(105);
        QCOMPARE(script.asked().size(), 2);
        QCOMPARE(script.last().text, QStringLiteral("Fehler beim Erzeugen des lirapaxAbgabe-JSON."));
        QCOMPARE(readAll(home.path() + QStringLiteral("/Desktop")), QByteArray("eine Datei, kein Ordner"));
    }

    // 106 hands the previous year's retrievals and the hashes found in the case to the view.
    void previousYearReceipts()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        v->Prt(true)->setVastDataVorjahrList({qorVaStDaten(QStringList{QStringLiteral("VaSt_KRV")}, 0)});
        // Three rows carry h1, h2 and h1 again, from which the list has to keep h1 and h2. The
        // value under vs_VaStHash further down belongs to another field and must not appear in it.
        v->setValueAt(QStringLiteral("Vs_[M]\\Vs0001_[1]\\vs_VaStHashVJ"), DatenTyp(QStringLiteral("h1")));
        v->setValueAt(QStringLiteral("Vs_[M]\\Vs0001_[2]\\vs_VaStHashVJ"), DatenTyp(QStringLiteral("h2")));
        v->setValueAt(QStringLiteral("Vs_[M]\\Vs0001_[3]\\vs_VaStHashVJ"), DatenTyp(QStringLiteral("h1")));
        v->setValueAt(QStringLiteral("Vs_[M]\\Vs0001_[3]\\vs_VaStHash"), DatenTyp(QStringLiteral("dieses Jahr")));
        // The record of shown views is shared by the program, so it is emptied first; the
        // positions checked below count from here.
        qorBelegabrufAssistent::clearShown();
        w.debugHistory(106);
        // Command 132 runs as a contrast: its view comes second and has to be given no hashes.
        w.debugHistory(132);
        const auto shown = qorBelegabrufAssistent::shownAll();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).records, 1);
        QCOMPARE(shown.at(0).names, (QStringList{QStringLiteral("h1"), QStringLiteral("h2")}));
        QVERIFY(shown.at(1).names.isEmpty());
    }

    // The tools trees: the definition names every command under its tab and group; the live
    // tree only what the window offers in its mode.
    void toolsTrees()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        QStringList opened;
        // The recorder gets the path of each file the program wants to open. It refers to a local
        // list and is held globally, so it has to be taken out again before this function ends.
        QOR::global::setRunFileRecorder([&opened](const QString& path, int, const QStringList&) {
            opened << path;
            return true;
        });
        w.printToolsBaseNaviTree();
        w.printToolsTree();
        QOR::global::setRunFileRecorder(nullptr);
        // The order follows the two calls: first the definition, then the live tree.
        QCOMPARE(opened.size(), 2);
        const QString definition = QString::fromUtf8(readAll(opened.at(0)));
        const QString live = QString::fromUtf8(readAll(opened.at(1)));
        // Depth is shown by indentation: two blanks for a tab, four for a group and six for a
        // command with its number and quoted caption.
        QVERIFY(definition.startsWith(QStringLiteral("<Werkzeuge>\n  Start\n    Datei\n      3060 \"Neu\"\n")));
        QVERIFY(definition.contains(QStringLiteral("\n    Ausgaben\n      48205 \"Navigationsdefinition ausgeben\"\n")));
        QVERIFY(live.contains(QStringLiteral("      3060 \"Neu\"\n")));
        // The EÜR's books are no command of the income-tax mode.
        QVERIFY(definition.contains(QStringLiteral("\n  Buchhaltung\n")));
        QVERIFY(!live.contains(QStringLiteral("\n  Buchhaltung\n")));
        QVERIFY(live.size() < definition.size());
    }

    // 142 over a translation table: the program's gives its forms from the first number to the
    // last, gaps filled; a table without numeric form keys writes nothing (an older list stays)
    // and opens nothing.
    void formIdsCommand_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QStringList>("expected");   // first, third and last line, then the count
        // An empty table selects the program's own. Its forms run from 2101 to 2180, which with
        // the gaps filled makes 2180 - 2101 + 1 = 80 lines; the third line is such a filler.
        QTest::newRow("program's table") << QByteArray() << QStringList{"2101;IDM_FORM_EST1A", "2103;___LEER___", "2180;IDM_FORM_GEWST1A", "80"};
        // One key has letters, one has no value, and IDM_FORMSTART has a number but does not count
        // as a form, so no form is left.
        QTest::newRow("no numeric keys") << QByteArray("ANDERES=5\n[formular.h]\nIDM_A=abc\nIDM_B=\nIDM_FORMSTART=1\n") << QStringList{};
    }
    void formIdsCommand()
    {
        QFETCH(QByteArray, table);
        QFETCH(QStringList, expected);
        testkit::TempHome home;
        rsDroMainWindow w;
        const QString file = QOR_ApplicationDirectories::getFilenameInWriteableHomeDir(QStringLiteral("formulare.csv"));
        writeBytes(file, "alt\n");
        const QString own = home.path() + QStringLiteral("/tabelle.txt");
        writeBytes(own, table);
        QVERIFY(QOR::Translate::getInstance()->load(table.isEmpty() ? QStringLiteral(":/translations/translations.txt") : own));
        QStringList opened;
        QOR::global::setRunFileRecorder([&opened](const QString& path, int, const QStringList&) {
            opened << path;
            return true;
        });
        w.debugHistory(142);
        QOR::global::setRunFileRecorder(nullptr);
        // The translation table is shared by the program. It is loaded back before the results are
        // checked, so a failed check cannot leave the test's own table behind for later tests.
        QVERIFY(QOR::Translate::getInstance()->load(QStringLiteral(":/translations/translations.txt")));
        if (expected.isEmpty()) {
            QVERIFY(opened.isEmpty());
            QCOMPARE(readAll(file), QByteArray("alt\n"));
            return;
        }
        QCOMPARE(opened, QStringList{file});
        // Skipping empty parts drops the piece after the final line break, which would otherwise
        // be counted as a line and returned as the last one.
        const QStringList lines = QString::fromUtf8(readAll(file)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), expected.at(0));
        QCOMPARE(lines.at(2), expected.at(1));
        QCOMPARE(lines.last(), expected.at(2));
        QCOMPARE(lines.size(), expected.at(3).toInt());
        QVERIFY(!lines.filter(QStringLiteral("IDM_FORMSTART")).size());
    }

    // The list from a table: gaps, keys without a number, a large gap, the top of the range.
    void formIdList_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("lines");
        // The numbers 4 and 5 have no key and get filler lines. Blanks around 6 are ignored, and
        // the start and end marks 1 and 9 do not widen the range.
        QTest::newRow("3 and 6") << QStringList{"IDM_A=3", "IDM_B= 6 ", "IDM_FORMSTART=1", "IDM_FORMENDE=9"}
                                 << QStringList{"3;IDM_A", "4;___LEER___", "5;___LEER___", "6;IDM_B"};
        QTest::newRow("empty and letters skipped") << QStringList{"IDM_A=", "IDM_B=7x", "IDM_C=8"} << QStringList{"8;IDM_C"};
        QTest::newRow("none numeric") << QStringList{"IDM_A=abc", "IDM_FORMSTART=1"} << QStringList{};
        // A gap this large is not filled; the two forms simply follow each other.
        QTest::newRow("large gap") << QStringList{"IDM_A=1", "IDM_B=2000000"} << QStringList{"1;IDM_A", "2000000;IDM_B"};
        // 4294967295 is the largest value of an unsigned 32-bit number. Stepping a counter of that
        // width past it would wrap to 0, so a loop up to the last number has to stop before that
        // step.
        QTest::newRow("top of the range") << QStringList{"IDM_A=4294967294", "IDM_B=4294967295"}
                                          << QStringList{"4294967294;IDM_A", "4294967295;IDM_B"};
    }
    void formIdList()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, lines);
        testkit::TempHome home;
        const QString table = home.path() + QStringLiteral("/tabelle.txt");
        writeBytes(table, (QStringLiteral("KEIN_FORMULAR=5\n[formular.h]\n") + entries.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        // A separate object, so the program's shared table stays untouched and nothing has to be
        // restored.
        QOR::Translate translate;
        QVERIFY(translate.load(table));
        const QHash<QString, QString> ids =
            translate.filter(QRegularExpression(QStringLiteral("^IDM_.*")), QRegularExpression(QStringLiteral("^formular.h")));
        QVERIFY(!ids.contains(QStringLiteral("KEIN_FORMULAR")));
        const QString csv = home.path() + QStringLiteral("/formulare.csv");
        writeBytes(csv, "alt\n");
        // The return value tells whether a list was written. If it is false, the older content has
        // to be still there.
        QCOMPARE(writeFormIdCsv(ids, csv), !lines.isEmpty());
        const QByteArray expected = lines.isEmpty() ? QByteArray("alt\n") : (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
        QCOMPARE(readAll(csv), expected);
    }

    // 150 gives the agent its two models, both with the agent's owner and the shared bridge.
    void filingAgentModels()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        // The agent is a shared instance. Removing an earlier one first makes sure that the
        // requests and models seen below come from this command.
        QOR::AbgabeAgent::kill();
        w.debugHistory(150);
        QOR::AbgabeAgent* agent = QOR::AbgabeAgent::instance(false);
        QVERIFY(agent);
        QCOMPARE(agent->getBesitzer(), 3);
        QCOMPARE(agent->requests(), (QStringList{QStringLiteral("formular_ausdruck_finanzamt"), QStringLiteral("formular_ausdruck_kopie")}));
        QVERIFY(agent->formModel() && agent->copyFormModel());
        QCOMPARE(agent->formModel()->printKind(), QStringLiteral("formular_ausdruck_finanzamt"));
        QCOMPARE(agent->copyFormModel()->printKind(), QStringLiteral("formular_ausdruck_kopie"));
        QCOMPARE(agent->copyFormModel()->getBesitzer(), 3);
        // Compares pointers: both models have to use the same bridge object, not two equal ones.
        QVERIFY(agent->formModel()->bridge() && agent->formModel()->bridge() == agent->copyFormModel()->bridge());
        QVERIFY(agent->formModel()->pages().isEmpty());
        QOR::AbgabeAgent::kill();
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated meta-object code has to
// be included here, after the class.
QTEST_MAIN(TestDebugTools)
#include "tst_debugtools.moc"
