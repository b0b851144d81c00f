// The import tests of the test mode on a real main window: partner JSON against the read
// service, partner JSON into the case, the ElsterFormular export files, the comparison tool with
// its result file, and the data-takeover intelligence test with its references.
#include "qorplatformapi512/folders.h"
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/casefile/rslastprojectlist.h"
#include "kcore20/data/eurotype.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/tellumarparameter.h"
#include "kimp20/palu.h"
#include "kkont20/rseurstartassi.h"
#include "kkont20/eurbuecher.h"
#include "kkont20/kontoglobal.h"
#include "kkont20/kont_.h"
#include "kcore20/program/project.h"
#include "QorSdkCrypto/aescrypt.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/palufixtures.h"
#include "testkit/testkit.h"
#include "vezave/assfunc.h"
#include <QTextCodec>
#include <QUuid>
#include <QtTest>

// QTest keeps the cells of a data table in QVariant, so the QList<ElsterFeld> column of
// paluJson_data() needs its element type declared to Qt. The macro has to stand at global scope
// and ahead of the first use.
Q_DECLARE_METATYPE(QorImport::ElsterFeld)

using QorPlatformApi::LogSink;
using namespace QorImport;

namespace {
// Passwords of the test files are made for each run; none is kept in the code.
QString freshPassword() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
// Full keys of the form: a section path, a backslash, then the field name. erikasReturn() holds
// the same keys split at that last backslash, as "Aa_[M]\Aa0001_" and "aa1_Vorname".
const QString Vorname = QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname");
const QString Name = QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Name");
const QString Lohn = QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn");
const QString Lohnsteuer = QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Lohnsteuer");

// Asks for the active index anew on each call, because init() and the runs put other cases in
// place. Don't keep the pointer across such a step.
Vezave* fall() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }

// Creates missing parent folders and overwrites an existing file. QVERIFY and QCOMPARE return only
// from this helper, so after a failed write the failure is recorded but the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// A file that can't be opened gives the same empty array as an empty file. Callers that need the
// difference check for existence separately.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The defaults match the data of erikasReturn(). Type 0 is the one the JSON comparison accepts;
// paluJsonSkipsAndRefuses() passes 1 to have a file skipped.
PaluImportHeader header(int vz, const QString& stnr = QStringLiteral("2181508150"), int typ = 0)
{
    PaluImportHeader h;
    h.setVZ(vz);
    h.setStrNr(stnr);
    h.setTyp(typ);
    return h;
}

// Files each field under its own key, the form in which Palu::toJson() takes the fields.
ElsterFelder table(const QList<ElsterFeld>& fields)
{
    ElsterFelder t;
    for (const ElsterFeld& f : fields)
        t.insert(f.getKey(), f);
    return t;
}

// Euro fields carry whole cents as text: 4200000 stands for 42,000.00 euros and 560000 for
// 5,600.00. Tests pass another wage to get a difference in exactly one field.
QList<ElsterFeld> erika(qint64 lohnCent = 4200000)
{
    return {ElsterFeld(Vorname, "Erika", DatenTyp::Text), ElsterFeld(Name, "Muster", DatenTyp::Text),
            ElsterFeld(Lohn, QString::number(lohnCent), DatenTyp::Euro), ElsterFeld(Lohnsteuer, "560000", DatenTyp::Euro)};
}

// All plain errors come first, then all fatal ones, so the list does not show the order in time
// between the two levels. It covers everything since the last LogSink::clear(), not just the
// latest run.
QStringList errors()
{
    return LogSink::texts(LogSink::Error) + LogSink::texts(LogSink::FatalError);
}

// The decrypted content of an export of Erika's return.
ElsterAPI::Erklaerungsdatensatz erikasReturn(int year)
{
    // Same first name, wage and wage tax as erika(), here as typed amounts instead of text; there
    // is no surname field.
    ElsterAPI::Erklaerungsdatensatz d;
    d.jahr = year;
    d.steuernummer = "2181508150";
    d.ticket = "EF-1";
    d.zeitpunkt = QDateTime(QDate(2021, 3, 1), QTime(12, 0));
    d.felder << ElsterAPI::ErklaerungFeld{"Aa_[M]\\Aa0001_", "aa1_Vorname", DatenTyp("Erika")}
             << ElsterAPI::ErklaerungFeld{"Ea_[M]\\Ea0001_", "ea1_Bruttoarbeitslohn", DatenTyp(EuroType::fromCent(4200000))}
             << ElsterAPI::ErklaerungFeld{"Ea_[M]\\Ea0001_", "ea1_Lohnsteuer", DatenTyp(EuroType::fromCent(560000))};
    return d;
}

// An export file with its companions; answers its path.
QString writeExport(const QString& folder, const QString& password, const QByteArray& content, const QByteArray& klartext)
{
    // The password and plain-text files append their ending to the full export name, while the
    // project file is a plain "fall.elfo" beside it. The password is written byte for byte with no
    // line end added, which the "line end" row relies on.
    const QString p = folder + "/fall.elfoexport";
    writeFile(p, QOR::Crypto::AESCrypt::encrypt(content, password));
    writeFile(p + ".passwort", password.toUtf8());
    writeFile(p + ".klartext", klartext);
    writeFile(folder + "/fall.elfo", "ElsterFormular-Projekt");
    return p;
}
} // namespace

// Each test makes its own home first and its window second, so the window is destroyed before the
// home. The log, the active case and the read service's busy setting are shared by the whole
// process; init() puts them back before every test and every data row.
class TestPaluImport : public QObject
{
    Q_OBJECT

private slots:
    // The program registers its parser functions at start; the forms' conditions of the window call them.
    void initTestCase()
    {
        // Runs once, ahead of the first init(); what is set and registered here is not repeated
        // for each test.
        rs_setAnyTest(true);
        AssiUserParserfunction::registerSet();
    }
    void init()
    {
        // The order matters: the program is reset before the new case is made in it, and the log
        // is cleared last so that messages from the set-up don't count in errors().
        testkit::resetProgram(0x10237);
        testkit::freshIncomeTaxCase();
        // The busy setting is static and would otherwise carry over from paluJsonBusyService()
        // into the next test.
        Palu::setReadServiceBusy(0);
        // The recent-files list is found again in each test's own home.
        rsLastProjectList::reload();
        LogSink::clear();
    }

    // ---- PaluJson ----------------------------------------------------------------------------

    void paluJson_data()
    {
        // The rows describe only the PDF side. The JSON side is fixed in paluJson(): 2020,
        // "2181508150" and the fields of erika().
        QTest::addColumn<int>("pdfYear");
        QTest::addColumn<QString>("pdfStnr");
        QTest::addColumn<QList<ElsterFeld>>("pdfFields");
        QTest::addColumn<QStringList>("lines");
        // No expected lines also means that no generated file may appear, and the second half of
        // the test is skipped.
        QTest::newRow("equal") << 2020 << "2181508150" << erika() << QStringList{};
        // Against erika(): the first name is equal, the surname is present but empty, the wage
        // goes from 4200000 to 4300000, the wage tax is missing and a child's name is new. That
        // gives four field lines; with year and number from the header, six. An empty value counts
        // as changed, not as dropped.
        QList<ElsterFeld> changed{ElsterFeld(Vorname, "Erika"), ElsterFeld(Name, ""), ElsterFeld(Lohn, "4300000"),
                                  ElsterFeld("Ki_[M]\\Ki0001_[1](1)\\ki1_Vorname", "Paul")};
        QTest::newRow("every difference")
            << 2019 << "2181508151" << changed
            << QStringList{"VZ unterschiedlich 2020 <> 2019", "Vezavenummer unterschiedlich 2181508150 <> 2181508151",
                           Lohn + " - Wert unterschiedlich 4200000 <> 4300000", Name + " - Wert unterschiedlich Muster <> ",
                           Lohnsteuer + " weggefallen", "Ki_[M]\\Ki0001_[1](1)\\ki1_Vorname neu hinzugekommen"};
    }
    // Compares a stored JSON with what the read service gets from the PDF of the same name, then
    // repeats the run with an equal PDF to see that nothing is written.
    void paluJson()
    {
        QFETCH(int, pdfYear);
        QFETCH(QString, pdfStnr);
        QFETCH(QList<ElsterFeld>, pdfFields);
        QFETCH(QStringList, lines);
        testkit::TempHome home;
        rsDroMainWindow w;
        // The pair is found by name: the JSON is called like its PDF with ".json" added. The
        // result goes to a "testgen" folder beside them, with ".generiert" at the end.
        const QString json = home.path() + "/formular/erika.pdf.json";
        writeFile(json, Palu::toJson(header(2020), table(erika())).toUtf8());
        writeFile(home.path() + "/formular/erika.pdf", testkit::paluFormPdf(header(pdfYear, pdfStnr), pdfFields));
        const QString generated = home.path() + "/formular/testgen/erika.pdf.json.generiert";

        w.runPaluJsonTest({json});
        QStringList found = errors();
        // Both lists are sorted, so the test fixes which messages come and how often, but not
        // their order.
        std::sort(found.begin(), found.end());
        std::sort(lines.begin(), lines.end());
        QCOMPARE(found, lines);
        QCOMPARE(QFileInfo::exists(generated), !lines.isEmpty());
        if (!lines.isEmpty()) {
            // The generated file holds what the read service made of the document.
            PaluImportHeader h;
            ElsterFelder f;
            // Code 0 means the generated file could be read back. Its year must be that of the
            // PDF, 2019 in the second row, and not the 2020 of the stored JSON.
            QCOMPARE(Palu::import(QString::fromUtf8(readFile(generated)), 0, h, f), 0);
            QCOMPARE(h.getVZ(), pdfYear);
            // An equal second run leaves the earlier file as it was and writes none.
            writeFile(home.path() + "/formular/erika.pdf", testkit::paluFormPdf(header(2020), erika()));
            // "alt" is a marker: had the equal run written its result again, this content would be
            // gone.
            writeFile(generated, "alt");
            LogSink::clear();
            w.runPaluJsonTest({json});
            QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
            QCOMPARE(readFile(generated), QByteArray("alt"));
        }
        // The run must leave no test flag set behind it.
        QCOMPARE(QOR::global::rs_getTestFlags(), 0ul);
    }

    // Files the test does not compare are named; a file that is no JSON is an error.
    void paluJsonSkipsAndRefuses()
    {
        // One run over three files, each failing in its own way, which also shows that a file that
        // can't be compared does not end the list.
        testkit::TempHome home;
        rsDroMainWindow w;
        const QString folder = home.path() + "/formular";
        const QString missing = folder + "/ohne.pdf.json";
        writeFile(missing, Palu::toJson(header(2020), table(erika())).toUtf8());
        const QString otherType = folder + "/typ.pdf.json";
        writeFile(otherType, Palu::toJson(header(2020, "1", 1), table(erika())).toUtf8());
        // This PDF has no fields at all. If the type were ignored, the four fields of erika()
        // would be reported as dropped and the check of errors() below would fail.
        writeFile(folder + "/typ.pdf", testkit::paluFormPdf(header(2020), {}));
        const QString noJson = folder + "/kaputt.pdf.json";
        writeFile(noJson, "VZ=2020\n");
        // The PDF exists here, so the one error can only come from the broken JSON and not from a
        // missing partner.
        writeFile(folder + "/kaputt.pdf", testkit::paluFormPdf(header(2020), erika()));

        w.runPaluJsonTest({missing, otherType, noJson});
        const QStringList warnings = LogSink::texts(LogSink::Warning);
        QCOMPARE(warnings.filter("ohne.pdf").size(), 1);
        QCOMPARE(warnings.filter("Kopftyp 1").size(), 1);
        QCOMPARE(errors(), QStringList{PaluImportInterface::mapErrorCode(PaluImportInterface::KeinJson)});
        QVERIFY(!QDir(folder + "/testgen").exists());
    }

    // A service that stays busy is asked four times (1, 2 and 3 seconds apart), then reported.
    void paluJsonBusyService()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        const QString json = home.path() + "/a.pdf.json";
        writeFile(json, Palu::toJson(header(2020), table(erika())).toUtf8());
        writeFile(home.path() + "/a.pdf", testkit::paluFormPdf(header(2020), erika()));
        // With -1 the service stays busy for good. It is set back right after the run and before
        // the checks, because a failing check leaves the function at once.
        Palu::setReadServiceBusy(-1);
        const int before = Palu::readServiceRequests();
        QElapsedTimer timer;
        timer.start();
        w.runPaluJsonTest({json});
        Palu::setReadServiceBusy(0);
        // The counter is never reset here, so only the difference counts. The waits add up to 1 +
        // 2 + 3 = 6 seconds; the limit of 5900 ms leaves a little room for timer inaccuracy.
        QCOMPARE(Palu::readServiceRequests() - before, 4);
        QVERIFY(timer.elapsed() >= 5900);
        // The four attempts end in a single error line, the text for code 5.
        QCOMPARE(errors(), QStringList{PaluReadPdfInterface::mapErrorCode(5)});
        QVERIFY(!QFileInfo::exists(home.path() + "/testgen/a.pdf.json.generiert"));
    }

    // ---- Palu --------------------------------------------------------------------------------

    void paluIntoCase()
    {
        // Three runs on one JSON path. The first finds no reference, warns and writes ".testref";
        // the second is compared with it and agrees; the third brings a wage of 52,000.00 instead
        // of 42,000.00 euros and must differ exactly once.
        testkit::TempHome home;
        rsDroMainWindow w;
        const QString json = home.path() + "/erika.json";
        writeFile(json, Palu::toJson(header(2020), table(erika())).toUtf8());
        w.runPaluTest({json});
        QVERIFY(errors().isEmpty());
        QVERIFY(LogSink::texts(LogSink::Warning).filter("Referenz-Datei nicht vorhanden").size() == 1);
        QVERIFY(QFileInfo::exists(json + ".testref"));
        QCOMPARE(fall()->value(Vorname).toQString(), QStringLiteral("Erika"));
        QVERIFY(LogSink::texts(LogSink::Info).contains("try compareDOMTree"));

        // The same data compare equal; another wage does not.
        LogSink::clear();
        // The reference written by the first run is still there, so this run really compares. The
        // log was cleared before it and not again, so the last check covers the second and third
        // run together.
        w.runPaluTest({json});
        QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
        writeFile(json, Palu::toJson(header(2020), table(erika(5200000))).toUtf8());
        w.runPaluTest({json});
        QCOMPARE(errors().filter("Berechnung und Referenzrechnung sind unterschiedlich").size(), 1);
    }

    void paluRefuses_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("line");
        // The fields are the good ones from erika(), so the refusal rests on the header's error
        // alone, and the header's own text is what gets reported.
        PaluImportHeader failed = header(2020);
        failed.setError(3, "Seite 2 nicht lesbar");
        QTest::newRow("header error") << Palu::toJson(failed, table(erika())).toUtf8() << "Seite 2 nicht lesbar";
        // The JSON is well formed, but its only key is not one of the form's, so nothing reaches
        // the case and the import counts as failed.
        QTest::newRow("no input") << Palu::toJson(header(2020), table({ElsterFeld("Kennziffer 0100401", "1")})).toUtf8()
                                  << "Import fehlgeschlagen.";
        QTest::newRow("no JSON") << QByteArray("<xml/>") << PaluImportInterface::mapErrorCode(PaluImportInterface::KeinJson);
    }
    void paluRefuses()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, line);
        testkit::TempHome home;
        rsDroMainWindow w;
        const QString path = home.path() + "/x.json";
        writeFile(path, json);
        // The missing second file shows that the run goes on after a refused first one; each must
        // add one line, in the order of the list.
        w.runPaluTest({path, home.path() + "/fehlt.json"});
        // The parentheses around the braced list are needed: without them the preprocessor would
        // take its commas as separators between the arguments of QCOMPARE. The same holds for the
        // other lists below.
        QCOMPARE(errors(), (QStringList{line, "JSON " + home.path() + "/fehlt.json kann nicht geoeffnet werden."}));
        QVERIFY(!LogSink::texts(LogSink::Info).contains("try compareDOMTree"));
    }

    // ---- ElsterFormularImport -----------------------------------------------------------------

    void elsterFormularExport_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("password") << freshPassword();
        // The old wrong password of a one-character password was the password itself.
        QTest::newRow("one character") << freshPassword().left(1);
        // The companion file then ends in a line feed that belongs to the password. A reader that
        // trimmed the text would get another password and could not decrypt the export.
        QTest::newRow("line end is part of it") << freshPassword() + "\n";
    }
    // Takes a good export through decryption, comparison with the plain text, import and PDF, then
    // runs again to see that an existing PDF is kept.
    void elsterFormularExport()
    {
        QFETCH(QString, password);
        testkit::TempHome home;
        rsDroMainWindow w;
        const ElsterAPI::Erklaerungsdatensatz d = erikasReturn(2020);
        // The plain text differs only in its creation time and white space.
        QByteArray klartext = testkit::elfoExportXml(d, "20200101000000");
        // Each line feed becomes two plus two blanks. Together with the other creation time this
        // makes the files differ in bytes while the data stay equal, so a plain byte comparison
        // would fail here.
        klartext.replace("\n", "\n\n  ");
        const QString p = writeExport(home.path(), password, testkit::elfoExportXml(d, "20210301120000"), klartext);

        w.runElsterFormularImportTest({p});
        QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
        QVERIFY(QFileInfo(p + ".programm.pdf").size() > 0);
        QVERIFY(readFile(p + ".programm.pdf").startsWith("%PDF"));
        QVERIFY(!QFileInfo::exists(home.path() + "/testgen/fall.elfoexport.decrypted.txt"));
        // Follows the wage all the way: 4200000 cents encrypted in the export must arrive in the
        // case as the same number of cents.
        QCOMPARE(fall()->value("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn").toEuro().getCent(), 4200000);
        // The temporary copy is gone.
        QCOMPARE(QDir(QOR_ApplicationDirectories::getWriteableHomeDir()).entryList({"tmp_*"}), QStringList{});

        // A second run keeps the program PDF.
        writeFile(p + ".programm.pdf", "%PDF erste");
        LogSink::clear();
        w.runElsterFormularImportTest({p});
        QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
        QCOMPARE(readFile(p + ".programm.pdf"), QByteArray("%PDF erste"));
    }

    void elsterFormularRefuses_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("differenceFile");
        // The same line is listed twice on purpose: sorting keeps duplicates, so the message must
        // appear exactly two times in the run.
        QTest::newRow("damaged export") << "damaged"
                                        << QStringList{"ElsterFormular-Export-Datei konnte nicht entschluesselt werden",
                                                       "ElsterFormular-Export-Datei konnte nicht entschluesselt werden"}
                                        << false;
        QTest::newRow("no marker") << "marker"
                                   << QStringList{"keine gueltige ElsterFormular-Export-Datei", "keine gueltige ElsterFormular-Export-Datei"}
                                   << false;
        // Here the export itself is sound and only the companion differs, so there is one line
        // instead of two, and this is the only row that leaves a difference file.
        QTest::newRow("other plain text") << "plain" << QStringList{"Original-Daten und entschluesselte Daten unterschiedlich"} << true;
        QTest::newRow("no data set") << "noset"
                                     << QStringList{"Konvertierung der XML-Daten fehlgeschlagen",
                                                    PaluImportInterface::mapErrorCode(PaluImportInterface::KeinElsterXml)}
                                     << false;
    }
    void elsterFormularRefuses()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, lines);
        QFETCH(bool, differenceFile);
        testkit::TempHome home;
        rsDroMainWindow w;
        // Export and plain text start out identical, so each kind spoils one thing only and the
        // expected lines can be traced to it.
        QByteArray content = testkit::elfoExportXml(erikasReturn(2020), "1");
        QByteArray klartext = content;
        if (kind == "marker") {
            content.replace("<ProduktName>ElsterFormular</ProduktName>", "<ProduktName>Anderes</ProduktName>");
        } else if (kind == "plain") {
            klartext.replace("Erika", "Erik");
        } else if (kind == "noset") {
            // This content keeps the ElsterFormular marker but holds no data set. The plain text
            // is set to the same bytes so that the comparison agrees and only the conversion can
            // fail.
            content = "<?xml version=\"1.0\"?>\n<!-- Datenexport aus ElsterFormular --><Elster><ProduktName>ElsterFormular</ProduktName></Elster>";
            klartext = content;
        }
        const QString p = writeExport(home.path(), freshPassword(), content, klartext);
        // Flips the lowest bit of one byte in the finished encrypted file. The length stays the
        // same, and password and companions remain correct.
        if (kind == "damaged") {
            QByteArray sealed = readFile(p);
            sealed[70] = char(sealed.at(70) ^ 0x01);
            writeFile(p, sealed);
        }
        w.runElsterFormularImportTest({p});
        QStringList found;
        // Cuts each message at its first " [", so the details behind it need not be known here:
        // "Text [x]" is compared as "Text".
        for (const QString& e : errors())
            found << e.section(" [", 0, 0);
        // The negative lookahead keeps every line that does not begin with "ELSTER-Vorschau";
        // messages of the preview are not part of what this test fixes.
        found = found.filter(QRegularExpression("^(?!ELSTER-Vorschau)"));
        std::sort(found.begin(), found.end());
        std::sort(lines.begin(), lines.end());
        QCOMPARE(found, lines);
        QCOMPARE(QFileInfo::exists(home.path() + "/testgen/fall.elfoexport.decrypted.txt"), differenceFile);
    }

    void elsterFormularMissingCompanions()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        // Nothing is written at this path, neither the export nor a companion. The run must still
        // report each missing piece instead of stopping at the first one.
        const QString p = home.path() + "/fehlt.elfoexport";
        w.runElsterFormularImportTest({p});
        const QStringList fatal = LogSink::texts(LogSink::FatalError);
        // Looks for each text within the fatal lines, so other fatal lines may come as well. The
        // text is also the failure message and names the one that is missing.
        for (const char* text : {"ElsterFormular-Passwort-Datei nicht vorhanden", "ElsterFormular-Projekt-Datei nicht vorhanden",
                                 "ElsterFormular-Klartext-Datei nicht vorhanden", "ElsterFormular-Export-Datei nicht vorhanden",
                                 "QFile::copy() failed", "QFile::remove() failed"})
            QVERIFY2(!fatal.filter(text).isEmpty(), text);
    }

    // ---- Comparison tool -----------------------------------------------------------------------

    void paluVergleich()
    {
        // Compares three JSON files with their reference cases: a has a matching one, b has none,
        // and c is not JSON and has none either. Each gives one row in the result file.
        testkit::TempHome home;
        rsDroMainWindow w;
        testkit::InteractionScript script;
        // The reference case of a.json holds the same inputs.
        testkit::freshIncomeTaxCase();
        // Puts the inputs of a.json straight into the case, converted by wertOf(), so that both
        // sides calculate from the same values.
        for (const ElsterFeld& f : erika()) {
            bool ok = false;
            fall()->setValueAt(f.getKey(), ElsterKennziffernImport::wertOf(f, &ok));
        }
        QDir().mkpath(home.path() + "/Tellumar/2020");
        // The reference is looked up by path: "formular/2020/a.json" belongs to
        // "Tellumar/2020/a.tl20", with the sibling folder and the other ending. The result 0 means
        // the case was saved.
        QCOMPARE(int(DateiFabrik::save(home.path() + "/Tellumar/2020/a.tl20", ProjektIndex::activeIndex(), false)), 0);
        writeFile(home.path() + "/formular/2020/a.json", Palu::toJson(header(2020), table(erika())).toUtf8());
        writeFile(home.path() + "/formular/2020/b.json", Palu::toJson(header(2020), table(erika())).toUtf8());
        writeFile(home.path() + "/formular/2020/c.json", "kein JSON");
        const QString csv = home.path() + "/ergebnis.csv";
        // The answers are used in the order of the questions: first the folder with the JSON
        // files, then the result file.
        script.answerText(home.path() + "/formular").answerText(csv);

        // The slot is called by its name. invokeMethod() answers false if there is none, and as
        // the window lives in this thread, the call returns only when the slot is done.
        QVERIFY(QMetaObject::invokeMethod(&w, "runPaluVergleich"));
        QCOMPARE(script.asked().size(), 2);
        // The second question proposes a file on the desktop; the scripted answer replaces it, so
        // the result stays in the test's home.
        QCOMPARE(script.asked().at(1).text, QorPlatformApi::Folders::desktop() + "/paluvergleich.csv");
        const QStringList lines = QString::fromLocal8Bit(readFile(csv)).split('\n');
        // One heading, three rows and the empty piece after the last line feed make five.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), QStringLiteral("JSON-Datei;JSON-OK;JSON-Ergebnis;Tellumar-Datei;Tellumar-OK;Tellumar-Ergebnis;Abweichung;Vergleich-OK"));
        const QStringList a = lines.at(1).split(';');
        QCOMPARE(a.at(0), home.path() + "/formular/2020/a.json");
        QCOMPARE(a.at(1), QStringLiteral("OK"));
        QCOMPARE(a.at(3), home.path() + "/Tellumar/2020/a.tl20");
        QCOMPARE(a.at(4), QStringLiteral("OK"));
        QCOMPARE(a.at(2), a.at(5));
        QCOMPARE(a.at(6), QStringLiteral("0.00"));
        QCOMPARE(a.at(7), QStringLiteral("OK"));
        // The two results were only compared with each other, and two empty texts would be equal
        // too; the decimal point shows that an amount was written.
        QVERIFY(a.at(2).contains('.'));
        const QStringList b = lines.at(2).split(';');
        // Without a reference the Tellumar result counts as 0.00, so the deviation is the whole
        // JSON result: x - 0.00 = x.
        QCOMPARE(b.mid(4), (QStringList{"Failed", "0.00", b.at(2), "Failed"}));
        // Both sides failed: nothing agrees.
        QCOMPARE(lines.at(3).split(';').mid(1),
                 (QStringList{"Failed", "0.00", home.path() + "/Tellumar/2020/c.tl20", "Failed", "0.00", "0.00", "Failed"}));
        QCOMPARE(lines.at(4), QString());
        QVERIFY(errors().contains("Tellumar-Referenzdatei " + home.path() + "/Tellumar/2020/b.tl20 existiert nicht."));
    }

    // A folder without JSON files ends the tool after the first question; the result file is not
    // asked for.
    void paluVergleichEndsWithoutFiles()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        testkit::InteractionScript script;
        QDir().mkpath(home.path() + "/leer");
        script.answerText(home.path() + "/leer");
        QVERIFY(QMetaObject::invokeMethod(&w, "runPaluVergleich"));
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.unexpected(), 0);
    }

    // ---- DueIntelligence -----------------------------------------------------------------------

    void dueIntelligence()
    {
        // The steps build on each other's files: write the reference, compare equal, compare with
        // a changed value, with another encoding, and with no reference at all.
        testkit::TempHome home;
        rsDroMainWindow w;
        testkit::freshIncomeTaxCase();
        fall()->setValueAt(Vorname, DatenTyp("Erika"));
        // The line feed inside the value is intended: the reference keeps one value per line, so
        // it must be written there as another character.
        fall()->setValueAt("Aa_[M]\\Aa0001_\\aa1_Strasse", DatenTyp(QStringLiteral("Hauptstraße 1\nHinterhaus")));
        const QString path = home.path() + "/faelle/erika.tl20";
        QDir().mkpath(home.path() + "/faelle");
        QCOMPARE(int(DateiFabrik::save(path, ProjektIndex::activeIndex(), false)), 0);
        const QString ref = home.path() + "/faelle/Referenz/erika.tl20.txt";
        const QString gen = home.path() + "/faelle/testgen/erika.tl20.txt";

        TellumarParameter prepare({"tellumar", "-SUBMODE=DueIntelligencePrepare"});
        w.runDueIntelligenceTest({path}, &prepare);
        QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
        const QString written = QString::fromUtf8(readFile(ref));
        // The line feed of the street is stored as U+00B5, so "Hauptstraße 1" and "Hinterhaus"
        // stay on one line of the file.
        QVERIFY(written.contains(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Strasse = Hauptstraße 1") + QChar(0x00B5) + "Hinterhaus\n"));
        QVERIFY(LogSink::texts(LogSink::Info).contains("try Laden(1)"));

        TellumarParameter compare({"tellumar", "-SUBMODE=DueIntelligence"});
        LogSink::clear();
        w.runDueIntelligenceTest({path}, &compare);
        QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
        QVERIFY(!QFileInfo::exists(gen));

        // A changed reference value: the generated value shows its real line feed.
        QString changed = written;
        // Only the reference is changed, so the error must give 'Erik' for it and 'Erika' for the
        // case, and the generated file must equal the reference as first written.
        changed.replace("= Erika", "= Erik");
        writeFile(ref, changed.toUtf8());
        LogSink::clear();
        w.runDueIntelligenceTest({path}, &compare);
        QCOMPARE(errors().size(), 1);
        QVERIFY(errors().first().startsWith("Wert unterschiedlich: "));
        QVERIFY(errors().first().endsWith("Referenz='Erik' Generiert='Erika'"));
        QCOMPARE(QString::fromUtf8(readFile(gen)), written);

        // A reference written in another encoding is named.
        writeFile(ref, QTextCodec::codecForName("ISO-8859-1")->fromUnicode(written));
        LogSink::clear();
        w.runDueIntelligenceTest({path}, &compare);
        // In ISO-8859-1 the "ß" and the U+00B5 are single bytes that are not valid UTF-8 at their
        // places, so the encoding can be recognised.
        QCOMPARE(errors().filter("ist nicht UTF-8-kodiert").size(), 1);

        // No reference: a difference, and the generated file to copy.
        QFile::remove(ref);
        // The earlier runs left a generated file. Without removing it, the last check of this test
        // could pass on the old one.
        QFile::remove(gen);
        LogSink::clear();
        testkit::InteractionScript script;
        script.answerButton(0);   // the open flow's message about the missing file
        w.runDueIntelligenceTest({path, home.path() + "/faelle/fehlt.tl20"}, &compare);
        // The scripted answer must have been used up, which shows that the message about the
        // missing file did come.
        QCOMPARE(script.pending(), 0);
        QCOMPARE(LogSink::texts(LogSink::FatalError),
                 (QStringList{"Referenz-Datei " + ref + " konnte nicht gelesen werden.",
                              "Datei " + home.path() + "/faelle/fehlt.tl20 kann nicht geoeffnet werden."}));
        QCOMPARE(QString::fromUtf8(readFile(gen)), written);
    }

    // With ".EUR" an EÜR case is taken over through the EÜR start assistant instead of opened.
    void dueIntelligenceEurTakeover()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        // The mode is set before the new project is made, so that the project is created under it.
        // It goes back to 0x1 once the file is saved, and the run starts from there.
        QOR::Project::setCurrentModi(0x200);
        rs_neuesProjekt(ProjektIndex::activeIndex());
        // Last year's books: set up with the shipped chart.
        KontoGlobal* books = KontoGlobal::forCase(ProjektIndex::activeIndex());
        QVERIFY(books && books->isOpen());
        books->setJahr(2019);
        QVERIFY(EurBuecher::kontenplanEinrichten(*books->GetDBConnectKonto_Ptr(), QStringLiteral("SKR03"), nullptr));
        Stamm001_ stamm;
        stamm.firmenName = QStringLiteral("Beispiel Design");
        QVERIFY(books->kont()->setStamm001(stamm));
        const QString path = home.path() + "/faelle/eur.eur20";
        QDir().mkpath(home.path() + "/faelle");
        QCOMPARE(int(DateiFabrik::save(path, ProjektIndex::activeIndex(), false)), 0);
        QOR::Project::setCurrentModi(0x1);
        // The recorder is static and collects calls for the whole process, so it is emptied before
        // the run that is counted and again at the end.
        EurStartAssiRecorder::reset();
        // The takeover sets the new books up without a question; the save of the new case is declined.
        testkit::InteractionScript script;
        TellumarParameter prepare({"tellumar", "-SUBMODE=DueIntelligencePrepare.EUR"});
        w.runDueIntelligenceTest({path}, &prepare);
        // Exactly one start of the assistant, with the case file as its source. The two log checks
        // below confirm that the takeover ran in place of the normal loading that
        // dueIntelligence() sees.
        QCOMPARE(EurStartAssiRecorder::calls().size(), 1);
        QCOMPARE(EurStartAssiRecorder::calls().first().kind, 4);
        QCOMPARE(EurStartAssiRecorder::calls().first().sourceFile, path);
        QVERIFY(LogSink::texts(LogSink::Info).contains("try doEueDue"));
        QVERIFY(!LogSink::texts(LogSink::Info).contains("try Laden(1)"));
        // Unlike after the JSON comparison, where the flags are 0, this flag is still set when the
        // takeover run returns.
        QCOMPARE(QOR::global::rs_getTestFlags(), 0x40000000ul);
        // The reference still carries the name of the source file, although the data come from the
        // new case.
        QVERIFY(QFileInfo::exists(home.path() + "/faelle/Referenz/eur.eur20.txt"));
        EurStartAssiRecorder::reset();
    }
};

// Supplies main() and the application object that the windows need. The moc file is included below
// it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPaluImport)
#include "tst_paluimport.moc"
