// The view controller's print commands: print-dialog answers and mode, page lists, the special
// printouts of the books, the quick print and the printer options around a print.
#include "mainapp/commandtestwindow.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/program/rsinet.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kgui20/dataview/formularapp.h"
#include "kgui20/dataview/rsfviewtreenode.h"
#include "kgui20/dataview/verwaltung.h"
#include "qorplatformapi512/testflags.h"
#include "kgui20/dataview/rsformprint.h"
#include "testkit/testkit.h"
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTextDocument>
#include <QtTest>
#include <memory>

namespace {
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
const QString Printer = QStringLiteral("Printer");

long send(CommandTestWindow& w, int id, long value = 0)
{
    rsCommandEvt evt(id, value);
    return w.command(&evt);
}

QList<int> posted(CommandTestWindow& w)
{
    w.firstSeen.clear();
    w.firstOverride = 1;
    QCoreApplication::sendPostedEvents(&w, 0);
    w.firstOverride = 0;
    return w.firstSeen;
}

void setPrinterOptions(int value)
{
    for (const char* key : {"AusdruckEigeneUnterlagen", "AusdruckFinanzamt", "AusdruckMandant", "AuswahlStpfl", "AuswahlGatte"})
        opt()->updateOptionData(QLatin1String(key), Printer, value);
    opt()->updateOptionData(QStringLiteral("Abgabeart"), Printer, 2);
}

// Pages of a PDF file; -1 when it is none.
int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = f.readAll();
    if (!data.startsWith("%PDF"))
        return -1;
    return data.count("/Type /Page") - data.count("/Type /Pages");
}

void setTaxpayer()
{
    DatenBase* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp(QStringLiteral("Erika")));
    v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Name", DatenTyp(QStringLiteral("Muster")));
    v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Wohnort", DatenTyp(QStringLiteral("Köln")));
}

void setSeparateReturns(bool separate)
{
    GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt("Aa_[M]\\Aa0001_\\aa1_beideErklaerungen", DatenTyp::fromBool(separate));
}
} // namespace

class TestPrintCommands : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QOR::Project::setCurrentModi(ProgramMode::EST);
        GetFensterStack(1)->KillAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EPA_::setBuilder(nullptr);
        rsPrinterList::setCheckFails(false);
        rs_setAnyTest(false);
        rsInet::actionsAfterPrintCalls() = 0;
        testkit::freshIncomeTaxCase();
        // The program's PDF printer, whatever printers this machine has.
        opt()->updateOptionData(QStringLiteral("Drucker"), Printer, rsPrinter::pdfPrinterName());
    }
    void cleanup() { rs_setCommonMainWindow(nullptr); }

    void printDialogMode()
    {
        testkit::TempHome home;
        CommandTestWindow w;
        ViewControllerBase* vc = w.getViewController();
        QCOMPARE(send(w, 3206, 3012), 1L);
        QVERIFY(vc->printDialogMode);
        QCOMPARE(vc->printReturnCommand, 3012);
        QCOMPARE(send(w, 3206, 0), 1L);
        QVERIFY(!vc->printDialogMode);
        QCOMPARE(vc->printReturnCommand, 3065);
    }

    // What the program does with each answer of the framework's print dialog: printing asks for
    // the PDF file, preview and printer set-up run Qt's dialogs.
    void printDialogAnswers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("prints");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QList<int>>("post");
        QTest::addColumn<QString>("next");
        QTest::newRow("print") << "Drucken" << 1 << "" << QList<int>{} << "Als PDF-Datei drucken";
        QTest::newRow("preview") << "Vorschau" << 0 << "doPreview" << QList<int>{} << "Druckvorschau";
        QTest::newRow("printer set-up") << "Druckereinstellungen" << 0 << "printerDialog" << QList<int>{} << "Druckereinstellungen";
        QTest::newRow("program update") << "Programm aktualisieren" << 0 << "" << QList<int>{1586} << "";
        QTest::newRow("cancel") << "Abbrechen" << 0 << "" << QList<int>{} << "";
    }

    void printDialogAnswers()
    {
        QFETCH(QString, button);
        QFETCH(int, prints);
        QFETCH(QString, op);
        QFETCH(QList<int>, post);
        QFETCH(QString, next);
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        ViewControllerBase* vc = w.getViewController();
        vc->printDialogMode = true;
        script.answerButton(button).answerClose();
        QCOMPARE(send(w, 3065), 1L);
        QCOMPARE(script.asked().size(), next.isEmpty() ? 1 : 2);
        QCOMPARE(script.asked().first().title, QStringLiteral("Drucken"));
        if (!next.isEmpty())
            QCOMPARE(script.last().title, next);
        QCOMPARE(vc->printCalls().size(), prints);
        if (prints)
            QCOMPARE(vc->printCalls().first().kind, 1);
        QCOMPARE(vc->printOps().join(QLatin1Char(';')), op);
        QCOMPARE(posted(w), post);
        QVERIFY(!vc->printDialogMode);
        QCOMPARE(vc->printReturnCommand, 3065);
        QCOMPARE(script.unexpected(), 0);
    }

    // Printing lays out the cover letter, the main form and the computation from the case and
    // writes them as a PDF; a set per copy asked for.
    void printWritesTheFormsAndTheLetterAsPdf()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        setTaxpayer();
        const QString pdf = home.path() + QStringLiteral("/Ausdruck/Erklärung.pdf");
        script.answerButton(QStringLiteral("Drucken")).answerText(pdf);
        QCOMPARE(send(w, 3065), 1L);
        QCOMPARE(script.last().kind, QorServices::Question::SaveFile);
        QCOMPARE(pdfPages(pdf), 3);   // cover letter, taxpayer's main form, computation: no spouse entered
        QCOMPARE(QDir(QFileInfo(pdf).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);

        const QList<Identifikator> pages = w.getViewController()->selectedPages();
        std::unique_ptr<QTextDocument> doc(rsFormPrint::document(pages));
        const QString text = doc->toPlainText();
        QVERIFY(text.contains(QStringLiteral("Erika Muster")));
        QVERIFY(text.contains(QStringLiteral("Sehr geehrte Damen und Herren")));
        QVERIFY(text.contains(QStringLiteral("Hauptvordruck")));
        QVERIFY(text.contains(QStringLiteral("Festzusetzende Einkommensteuer")));
        QVERIFY(!text.contains(QStringLiteral("Ehegatte")));

        // Two copies for the tax office and the own records, the spouse entered: two sets of four.
        opt()->updateOptionData(QStringLiteral("AusdruckFinanzamt"), Printer, 1);
        opt()->updateOptionData(QStringLiteral("AusdruckEigeneUnterlagen"), Printer, 1);
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt("Aa_[M]\\Aa0006_\\aa6_Vorname", DatenTyp(QStringLiteral("Max")));
        script.answerButton(QStringLiteral("Drucken")).answerText(pdf);
        QCOMPARE(send(w, 3065), 1L);
        QCOMPARE(pdfPages(pdf), 8);
        doc.reset(rsFormPrint::document(pages));
        QCOMPARE(doc->toPlainText().count(QStringLiteral("Ausfertigung für das Finanzamt")), 4);
    }

    // A cancelled file choice prints nothing; a file that cannot be written is reported in
    // German and leaves no half-written file behind.
    void printToPdfCancelledOrFailing()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        auto* vc = static_cast<ViewController*>(w.getViewController());
        script.answerClose();
        QCOMPARE(vc->doPrint(nullptr), 0);
        QFile blocker(home.path() + QStringLiteral("/datei"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        script.answerText(blocker.fileName() + QStringLiteral("/x.pdf")).answerButton(0);
        QCOMPARE(vc->doPrint(nullptr), 0);
        QCOMPARE(script.last().title, QStringLiteral("Drucken"));
        QVERIFY(script.last().text.startsWith(QStringLiteral("Die PDF-Datei ")));
        QVERIFY(script.last().text.endsWith(QStringLiteral(" konnte nicht geschrieben werden.")));
    }

    // The preview shows the pages through Qt's print preview; printing from it writes the PDF.
    void previewPrintsFromThePreview()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        setTaxpayer();
        const QString pdf = home.path() + QStringLiteral("/Vorschau.pdf");
        int shown = -1;
        script.answerButton(QStringLiteral("Vorschau"))
            .answerDialog([&shown](QDialog* d) {
                shown = d->findChild<QPrintPreviewWidget*>()->pageCount();
                d->findChild<QPushButton*>(QStringLiteral("print"))->click();
            })
            .answerText(pdf);
        QCOMPARE(send(w, 3065), 1L);
        QCOMPARE(shown, 3);
        QCOMPARE(pdfPages(pdf), 3);
        QCOMPARE(script.unexpected(), 0);
    }

    // Qt's printer dialog opens on the current printer; its choice is kept.
    void printerDialogKeepsTheChoice()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        opt()->updateOptionData(QStringLiteral("AusdruckAnzahl"), Printer, 2);
        bool isPrintDialog = false;
        int copies = 0;
        script.answerButton(QStringLiteral("Druckereinstellungen")).answerDialog([&](QDialog* d) {
            auto* dialog = qobject_cast<QPrintDialog*>(d);
            isPrintDialog = dialog != nullptr;
            copies = dialog ? dialog->printer()->copyCount() : 0;
            d->accept();
        });
        QCOMPARE(send(w, 3065), 1L);
        QVERIFY(isPrintDialog);
        QCOMPARE(copies, 2);
        QCOMPARE(opt()->getOptionString(QStringLiteral("Drucker"), Printer), rsPrinter::pdfPrinterName());
        QCOMPARE(opt()->getOptionInt(QStringLiteral("AusdruckAnzahl"), Printer), 2);
    }

    void tooLittleData()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        EPA_::setBuilder([]() -> FormularTypeBase* { return nullptr; });
        script.answerButton(0);
        QCOMPARE(send(w, 3065), 1L);
        QCOMPARE(script.last().title, QStringLiteral("Hinweis"));
        QCOMPARE(script.last().text, QStringLiteral("Sie haben noch nicht genügend Daten eingetragen."));
    }

    void interviewBlocksTheSpecialPrintouts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("12416") << 12416 << true;
        QTest::newRow("16784") << 16784 << true;
        QTest::newRow("3065") << 3065 << false;
        QTest::newRow("3069 without a new filing") << 3069 << false;
    }

    void interviewBlocksTheSpecialPrintouts()
    {
        QFETCH(int, id);
        QFETCH(bool, blocked);
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        opt()->updateOptionData(QStringLiteral("Lotse"), QString(), 1);
        script.answerButton(QStringLiteral("Abbrechen"));
        QCOMPARE(send(w, id), 1L);
        QCOMPARE(script.asked().size(), 1);
        if (blocked) {
            QVERIFY(script.last().title.endsWith(QStringLiteral("aktiv")));
            QVERIFY(script.last().text.contains(QStringLiteral(" ist aktiviert. Zum Ausführen der gewählten Funktion müssen Sie ")));
        } else {
            QCOMPARE(script.last().title, QStringLiteral("Drucken"));
        }
    }

    void newFilingOpensTheFilingDialog()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        opt()->updateOptionData(QStringLiteral("NeueAbgabe"), QStringLiteral("Private"), 1);
        QCOMPARE(send(w, 3069), 1L);
        QVERIFY(script.asked().isEmpty());
        QCOMPARE(w.getViewController()->printOps(), QStringList{QStringLiteral("openDialog VEZAVE[M]")});
    }

    // The books' special printouts mark the contents: the four bits are cleared first.
    void specialPrintoutsOfTheBooks_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<unsigned long>("flag");
        QTest::newRow("12416") << 12416 << 0x8000000ul;
        QTest::newRow("12480 sets 0x20000") << 12480 << 0x20000ul;
        QTest::newRow("12672") << 12672 << 0x10000000ul;
        QTest::newRow("16784") << 16784 << 0x20000000ul;
    }

    void specialPrintoutsOfTheBooks()
    {
        QFETCH(int, id);
        QFETCH(unsigned long, flag);
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        QOR::Project::setCurrentModi(ProgramMode::EUE);
        EPA_* info = w.getViewController()->getPrintInfo();
        info->getFInhalt(false)->set(0x40000000);
        script.answerButton(QStringLiteral("Abbrechen"));
        QCOMPARE(send(w, id), 1L);
        const unsigned long flags = info->getFInhalt(false)->flags();
        QCOMPARE(flags & 0x78020000ul, flag);
        QCOMPARE(info->printKind(), id == 16784 ? 11 : 0);
    }

    void eurPrintoutWithoutEurData()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        QOR::Project::setCurrentModi(ProgramMode::EUE);
        EPA_::setBuilder([]() -> FormularTypeBase* { return new FormularType; });
        script.answerButton(0);
        QCOMPARE(send(w, 13648), 1L);
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Achtung"));
        QVERIFY(script.last().text.startsWith(QStringLiteral("Bitte erfassen Sie in dem nachfolgenden Dialog")));
        QCOMPARE(w.getViewController()->printOps(), QStringList{QStringLiteral("openDialog KONT_EUER[M]\\EUR0001")});
    }

    void nothingSelectedStillRunsTheAfterPrintActions()
    {
        testkit::TempHome home;
        CommandTestWindow w;
        auto* vc = static_cast<ViewController*>(w.getViewController());
        std::unique_ptr<rsFviewTreeNode> tree(rs_buildAndInitFviewTree(vc->getFInhalt(false)));
        tree->select(0, false);
        vc->getPrintInfo()->setTvData(tree.get());
        QCOMPARE(vc->doPrint(nullptr), -1);
        QCOMPARE(rsInet::actionsAfterPrintCalls(), 1);
        QVERIFY(vc->printCalls().isEmpty());
        vc->getPrintInfo()->setTvData(nullptr);
    }

    // A page list prints without the three copies and gives the user's choices back.
    void pageListKeepsTheUsersOptions()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        setPrinterOptions(1);
        script.answerText(home.path() + QStringLiteral("/Seiten.pdf"));
        w.setProperty("PRINT_DLG_ID", 5);
        declSlist<Identifikator> pages;
        pages << Identifikator(100, 1, 1, 1, 0);
        rsCommandEvt evt(3016, 0L);
        evt.setPayload(std::make_shared<const declSlist<Identifikator>>(pages));
        QCOMPARE(w.command(&evt), 1L);
        ViewControllerBase* vc = w.getViewController();
        QCOMPARE(vc->printCalls().size(), 1);
        QCOMPARE(vc->printCalls().first().kind, 18);
        QCOMPARE(vc->printCalls().first().options.value(QStringLiteral("AusdruckMandant")), 0);
        QCOMPARE(vc->printCalls().first().options.value(QStringLiteral("AusdruckFinanzamt")), 0);
        for (const char* key : {"AusdruckEigeneUnterlagen", "AusdruckFinanzamt", "AusdruckMandant"})
            QCOMPARE(opt()->getOptionInt(QLatin1String(key), Printer), 1);
        QCOMPARE(rsInet::actionsAfterPrintCalls(), 1);
        QVERIFY(!w.property("PRINT_DLG_ID").isValid());
        QCOMPARE(pdfPages(home.path() + QStringLiteral("/Seiten.pdf")), 1);
    }

    void pageListWithoutArgument()
    {
        testkit::TempHome home;
        CommandTestWindow w;
        QCOMPARE(send(w, 3016), 1L);
        QVERIFY(w.getViewController()->printCalls().isEmpty());
    }

    void quickPrint_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("separate");
        QTest::addColumn<QString>("person");
        QTest::addColumn<int>("stpfl");
        QTest::addColumn<int>("gatte");
        QTest::newRow("3231 joint") << 3231 << false << "" << 1 << 1;
        QTest::newRow("3231 separate") << 3231 << true << "für den Steuerpflichtigen" << 1 << 0;
        QTest::newRow("3232 separate") << 3232 << true << "für den Ehepartner" << 0 << 1;
    }

    void quickPrint()
    {
        QFETCH(int, id);
        QFETCH(bool, separate);
        QFETCH(QString, person);
        QFETCH(int, stpfl);
        QFETCH(int, gatte);
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        setSeparateReturns(separate);
        setPrinterOptions(0);
        const QString pdf = home.path() + QStringLiteral("/Schnelldruck.pdf");
        script.answerButton(QStringLiteral("Ja")).answerText(pdf);
        QCOMPARE(send(w, id), 1L);
        QCOMPARE(script.asked().size(), 2);   // the question, then the PDF file of the print
        QCOMPARE(pdfPages(pdf), 6);           // two sets: cover letter, main form, computation
        QCOMPARE(script.asked().first().title, QStringLiteral("Frage"));
        QVERIFY(script.asked().first().text.startsWith(QStringLiteral("<h4>Schnelldruck der Steuerformulare und Anlagen ") + person
                                              + QStringLiteral("</h4>Hiermit starten Sie")));
        ViewControllerBase* vc = w.getViewController();
        QCOMPARE(vc->printCalls().size(), 1);
        const QMap<QString, int> seen = vc->printCalls().first().options;
        QCOMPARE(seen.value(QStringLiteral("Abgabeart")), 1);
        QCOMPARE(seen.value(QStringLiteral("AuswahlStpfl")), stpfl);
        QCOMPARE(seen.value(QStringLiteral("AuswahlGatte")), gatte);
        QCOMPARE(seen.value(QStringLiteral("AusdruckFinanzamt")), 1);
        QCOMPARE(seen.value(QStringLiteral("AusdruckMandant")), 0);
        // The user's settings are back.
        QCOMPARE(opt()->getOptionInt(QStringLiteral("Abgabeart"), Printer), 2);
        QCOMPARE(opt()->getOptionInt(QStringLiteral("AusdruckFinanzamt"), Printer), 0);
        QCOMPARE(opt()->getOptionInt(QStringLiteral("AuswahlStpfl"), Printer), 0);
    }

    void quickPrintRefusedOrNoPrinter()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        setPrinterOptions(0);
        script.answerButton(QStringLiteral("Nein"));
        rsCommandEvt evt(3231, 0L);
        QCOMPARE(w.getViewController()->command(&evt), 0L);
        rsPrinterList::setCheckFails(true);
        script.answerButton(QStringLiteral("Ja")).answerButton(0);
        QCOMPARE(send(w, 3231), 1L);
        QVERIFY(w.getViewController()->printCalls().isEmpty());
        QCOMPARE(opt()->getOptionInt(QStringLiteral("AusdruckFinanzamt"), Printer), 0);
    }
};

QTEST_MAIN(TestPrintCommands)
#include "tst_printcommands.moc"
