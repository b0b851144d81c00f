// The ELSTER test harness: the scenarios against the local ELSTER service and the test server of
// the test environment, every exit putting the options back and logging out, the checks of a
// send finding planted defects, the test account's password kept out of everything written,
// and the bad inputs each with their line.
#include "qorplatformapi512/clock.h"
#include "vezave/assfunc.h"
#include "mainapp/testmode/venoelstertest.h"
#include "mainapp/testmode/venotest.h"
#include "elstertestcase.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/elster/elsterbds.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/tellumarparameter.h"
#include "kgui20/dataview/formularapp.h"
#include "kgui20/elster/qorelstercertificate.h"
#include "kgui20/elster/qorelstertaxcore.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "QorSdkCore/wholefilewriter.h"
#include "testkit/elstertestumgebung.h"
#include "testkit/testkit.h"
#include <QBuffer>
#include <QDirIterator>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTextDocument>
#include <QtTest>
#include <memory>

namespace {
// The test account. prepare writes it into the test environment, and the login tests write the
// same values into zelm.info. passwordNeverWritten looks for the password as exact text, so it has
// to stay a string that no log line or file could contain by chance.
const QString kAccount = QStringLiteral("testkonto@testumgebung.invalid");
const QString kPassword = QStringLiteral("Geheim-Testpasswort-4711");
const QString kPrinter = QStringLiteral("Printer");

// Searches every line collected since the last LogSink::clear() for a substring. A test therefore
// clears the sink right before the step it wants to judge, or lines of an earlier send would
// satisfy the check.
bool logHas(const QString& part)
{
    for (const QString& l : testkit::logLines())
        if (l.contains(part))
            return true;
    return false;
}

// Keeps the lines whose level prefix is "E " or "F ". The prefix stays in the result, so an exact
// comparison has to include it, as pdfItemCounts does.
QStringList errorLines()
{
    QStringList out;
    for (const QString& l : testkit::logLevels())
        if (l.startsWith(QLatin1String("E ")) || l.startsWith(QLatin1String("F ")))
            out << l;
    return out;
}

// Prints the text as a real PDF into memory. The inner block destroys the document and the writer
// while the buffer is still open, so the bytes are complete when they are returned.
QByteArray pdfBytes(const QString& text)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        QTextDocument doc;
        doc.setPlainText(text);
        doc.print(&writer);
    }
    return bytes;
}

// The options a scenario may touch, with a value of the user's before the run (absent: none).
const QList<QPair<QString, QString>> kWatched{
    {QStringLiteral("ElsterTestversandAnwender"), kPrinter}, {QStringLiteral("AuswahlStpfl"), kPrinter},
    {QStringLiteral("AuswahlGatte"), kPrinter},              {QStringLiteral("Abgabeart"), kPrinter},
    {QStringLiteral("ElsterBescheidrueck"), kPrinter},       {QStringLiteral("DisableNewYearCheck"), kPrinter},
    {QStringLiteral("ElsterBescheidabholungsfilter"), kPrinter}, {QStringLiteral("ElsterBescheidUseLocalCEZ"), kPrinter},
    {QStringLiteral("ProcessAllPossibleVezavearten"), kPrinter}, {QStringLiteral("AusdruckEigeneUnterlagen"), kPrinter},
    {QStringLiteral("ElsterBescheidrueckEmail"), QStringLiteral("FileProperties")},
    {QStringLiteral("ElsterBescheidrueckEhepartner"), QStringLiteral("FileProperties")}};

// Gives one "name=value" text per watched option, in the order of kWatched, so two snapshots can
// be compared as lists. An absent option reads "<keiner>", which makes an option left behind with
// an empty value differ from one that was not there before.
QStringList optionSnapshot()
{
    QStringList out;
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    for (const auto& k : kWatched)
        out << k.first + QLatin1Char('=')
                   + (o->hasOption(k.first, k.second) ? o->getOptionData(k.first, k.second).toString() : QStringLiteral("<keiner>"));
    return out;
}

// The login state is asked for with the test server selected. The server chosen before is put
// back, because exitsRestoreOptions checks the selected server right after this call and would
// otherwise see the change made here.
bool testAccountLoggedIn()
{
    rsCloudServers* servers = rsCloudAccessManager::getInstance()->getCloudServers();
    const int before = servers->getServer();
    servers->setServer(rsCloudServers::ServerTest);
    const bool in = rsCloudAccessManager::getInstance()->isLoggedIn();
    servers->setServer(before);
    return in;
}
} // namespace

// Each test function builds its own temporary home, options and case with prepare, and cleanup
// takes them down again. No test relies on what another one left, so rows can run alone or in any
// order.
class TestElsterHarness : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    // m_root is the test data folder inside the temporary home, m_case the default case file in
    // it, and m_accountId the id returned for the test account, under which the case is built.
    QString m_root, m_case, m_accountId;

    // Builds a fresh world for one test. The order matters: the home and the program state come
    // first, then the test parameters with the data folder, then the environment whose account id
    // the case needs, and last the saved case file and the PDFs. With spouses set, the case is
    // built for a couple.
    void prepare(bool spouses)
    {
        m_home.reset(new testkit::TempHome);
        testkit::resetProgram(0x10037);
        rs_setAnyTest(true);
        m_root = m_home->path() + QStringLiteral("/faelle");
        QDir().mkpath(m_root);
        // Points the test data root at the temporary folder, so the scenarios find zelm.info, the
        // certificate and the pdf folder there.
        rs_initTellumarParameter({QStringLiteral("tellumar"), QStringLiteral("-TEST=Regression"), QStringLiteral("-TESTDATAROOTDIR=") + m_root});
        // The environment written here includes zelm.info and the certificate below elster.test;
        // badInput removes them again in separate rows to provoke the missing-file lines.
        m_accountId = testkit::writeElsterTestumgebung(m_root, kAccount, kPassword);
        QString why;
        QVERIFY2(elstertestcase::build(m_accountId, spouses, &why), qPrintable(why));
        m_case = m_root + QStringLiteral("/fall.tl20");
        QCOMPARE(DateiFabrik::save(m_case, ProjektIndex::activeIndex(), false), 0);
        // Two receipts, beleg1.pdf and beleg2.pdf, give the belege scenario something to send. The
        // rows "nopdf" and "nofolder" take them away again.
        QDir(m_root).mkpath(QStringLiteral("pdf"));
        for (int n = 1; n <= 2; ++n)
            QVERIFY(QOR::WholeFileWriter::writeAll(m_root + QStringLiteral("/pdf/beleg%1.pdf").arg(n), pdfBytes(QStringLiteral("Beleg %1").arg(n))));
        // Drops what the set-up logged, so a test that expects no error lines judges its own steps
        // alone.
        QorPlatformApi::LogSink::clear();
    }

    // Replaces the whole credentials file that prepare made, so the text has to hold every key the
    // test wants to be read.
    void writeLoginFile(const QString& text) { QVERIFY(QOR::WholeFileWriter::writeAll(m_root + QStringLiteral("/zelm.info"), text.toUtf8())); }

    // Maps a row's scenario name to its entry point. Any name not listed ends in runElsterCheck,
    // which is how "checkohne" gets there; a misspelt name in a data row would take that path too.
    void runScenario(const QString& name)
    {
        if (name == QLatin1String("einspruch"))
            testElsterEinspruch(m_case);
        else if (name == QLatin1String("belege"))
            testElsterBelegnachreichung(m_case);
        else if (name == QLatin1String("bescheid"))
            testElsterBescheidabholung(m_case);
        else
            runElsterCheck(nullptr);
    }

    // An annual return sent through the core with the test certificate.
    qorAbgabeDaten sendAnnual(qorElsterJahresvezaveData& data)
    {
        // Certificate path and PIN come from the test environment read at this moment, so prepare
        // has to run first.
        const ElsterTestEnvironment env = ElsterTestEnvironment::read();
        qorElsterCertificate certificate;
        certificate.setConfiguration(ElsterAPI::CertificateConfiguration(ElsterAPI::CertificateMedium(env.certificatePath), env.pin));
        qorElsterTaxCore core;
        const bool sent = core.send(data, certificate);
        if (!sent)
            logElsterErrorLines(core.getErrorList());
        // The result is read back from the stored filings instead of being taken from the core. A
        // caller's isEmpty() check thus covers both a failed send and a send that left no record.
        return sent ? AbgabeContainer().getLastAbgabe(qorAbgabeDaten::ElsterAbgabe, QorServices::BesitzerBeide) : qorAbgabeDaten();
    }

private slots:
    // As the program's start registers them: the printed forms' conditions call the program's functions.
    void initTestCase() { AssiUserParserfunction::registerSet(); }
    // QtTest calls this after each test function and data row, failed ones included. Planted
    // failures, the selected server and the test mode live outside the test object, so without
    // this reset they would leak into the next row. The home goes last, after everything that may
    // still refer to it.
    void cleanup()
    {
        qorElsterTaxCore::clearFailures();
        // A KXA failure is taken back by setting code 0 for its operation. A test that plants a
        // failure for another operation has to add that name here.
        for (const char* op : {"validate", "kxaSend", "kxaGetAssessmentComplete"})
            qorKXATaxCore::setFailure(QLatin1String(op), 0);
        rsCloudAccessManager::getInstance()->getCloudServers()->setServer(rsCloudServers::ServerProduktion);
        rs_setAnyTest(false);
        m_home.reset();
    }

    // A full run of each scenario against the local services: filings and stored PDFs appear,
    // the references are made on request and a second run compares equal.
    void scenariosFileAndCompare()
    {
        prepare(false);
        // Each scenario names its references after the case file: one case name each.
        const QString einspruch = m_root + QStringLiteral("/einspruch.tl20");
        const QString belege = m_root + QStringLiteral("/belege.tl20");
        const QString bescheid = m_root + QStringLiteral("/bescheid.tl20");
        // This sub mode lets the first run make the missing reference files; the second run below
        // leaves that part out and has to compare against them.
        rs_setTestSubMode(QStringLiteral("Calculation.CreateRefIfNotExists"));
        testElsterEinspruch(einspruch);
        testElsterBelegnachreichung(belege);
        testElsterBescheidabholung(bescheid);
        QVERIFY2(errorLines().isEmpty(), qPrintable(errorLines().join(QLatin1Char('\n'))));
        // An empty error list alone would also fit a run that stopped before sending. These lines
        // prove that all three service calls were attempted.
        for (const char* step : {"try qorElsterTaxCore::send", "try qorKXATaxCore::kxaSend", "try qorKXATaxCore::kxaGetAssessmentComplete"})
            QVERIFY2(logHas(QLatin1String(step)), step);
        AbgabeContainer filings;
        // For each of these kinds the latest filing must exist, be marked as a test send and have
        // exactly one document stored for AkteFinanzamt. A second document under that type would
        // fail the check as well.
        for (int kind : {6, 10, 12, 13}) {
            const qorAbgabeDaten last = filings.getLastAbgabe(qorAbgabeDaten::Vorgangstyp(kind), QorServices::BesitzerBeide);
            QVERIFY2(!last.isEmpty(), qPrintable(QString::number(kind)));
            QVERIFY(last.isTestversand());
            QCOMPARE(last.getDocumentContainerUUIDList(qorAbgabeDaten::AkteFinanzamt).size(), 1);
        }
        // The names follow from the case file: einspruch.tl20 gives einspruchBeide-elster.txt and
        // einspruchBeide-kxa.txt, while the bescheid scenario writes a single file.
        for (const char* file : {"einspruchBeide-elster.txt", "einspruchBeide-kxa.txt", "belegeBeide-elster.txt", "belegeBeide-kxa.txt",
                                 "bescheidBeide.txt"})
            QVERIFY2(QFileInfo::exists(m_root + QStringLiteral("/Referenz/") + QLatin1String(file)), file);

        // Without clearing, the lines about creating the references in the first run could be
        // taken for differences found by the second one.
        QorPlatformApi::LogSink::clear();
        rs_setTestSubMode(QStringLiteral("Calculation"));
        testElsterEinspruch(einspruch);
        testElsterBelegnachreichung(belege);
        testElsterBescheidabholung(bescheid);
        QVERIFY2(errorLines().isEmpty(), qPrintable(errorLines().join(QLatin1Char('\n'))));
        QVERIFY(!logHas(QStringLiteral("Referenz-Datei")));
    }

    // Every exit of every scenario: the options are back at the user's values and the test
    // account is logged out ("ElsterShowSupportInfo" alone stays at 1).
    void exitsRestoreOptions_data()
    {
        // scenario selects the branch of runScenario, exit the failure planted beforehand, spouses
        // the kind of case, and line the log text that proves the intended exit was reached.
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("exit");
        QTest::addColumn<bool>("spouses");
        QTest::addColumn<QString>("line");
        for (const char* s : {"einspruch", "belege", "bescheid"})
            QTest::newRow(qPrintable(QStringLiteral("%1 Anmeldung fehlgeschlagen").arg(QLatin1String(s))))
                << QString::fromLatin1(s) << "login" << false << "cloud login failed";
        QTest::newRow("bescheid KXA ohne Abgaben") << "bescheid" << "kxaleer" << false << "SendStatus::NoAbgabeFound";
        QTest::newRow("bescheid fremdes Konto") << "bescheid" << "kxafremd" << false << "SendStatus::WrongZelmKonto";
        QTest::newRow("einspruch KXA-Validierung") << "einspruch" << "validate" << false << "Der Versanddienst hat die Anfrage abgelehnt";
        QTest::newRow("belege KXA-Validierung") << "belege" << "validate" << false << "Der Versanddienst hat die Anfrage abgelehnt";
        QTest::newRow("einspruch KXA-Versand") << "einspruch" << "kxasend" << true << "Der Versanddienst hat die Anfrage abgelehnt";
        // The exit "none" matches no branch and plants nothing. The case built for spouses leads
        // to this line by itself.
        QTest::newRow("einspruch Ehegatte endet früh") << "einspruch" << "none" << true << "Kein Bescheid vorhanden.";
        QTest::newRow("belege Ehegatte endet früh") << "belege" << "elstersend" << true << "Testfehler beim Senden";
        QTest::newRow("checkohne Validierung") << "checkohne" << "elstervalidate" << true << "Testfehler der Prüfung";
        QTest::newRow("checkohne Vorschau") << "checkohne" << "elsterpreview" << false << "Testfehler der Vorschau";
    }
    void exitsRestoreOptions()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, exit);
        QFETCH(bool, spouses);
        QFETCH(QString, line);
        prepare(spouses);
        rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
        // Gives the options values of the user's own before the run. A scenario that changes one
        // and leaves without putting it back then shows up as a difference in the snapshot; with
        // the options absent, a wrong restore to some default would be harder to tell.
        o->updateOptionData(QStringLiteral("AuswahlStpfl"), kPrinter, 1);
        o->updateOptionData(QStringLiteral("AuswahlGatte"), kPrinter, 1);
        o->updateOptionData(QStringLiteral("Abgabeart"), kPrinter, 3);
        o->updateOptionData(QStringLiteral("ElsterBescheidabholungsfilter"), kPrinter, 7);
        o->updateOptionData(QStringLiteral("ElsterBescheidrueckEmail"), QStringLiteral("FileProperties"), QStringLiteral("ich@example.de"));
        // Starts at 0 so that the 1 expected afterwards can only come from the run. The option is
        // missing from kWatched because it is meant to change.
        o->updateOptionData(QStringLiteral("ElsterShowSupportInfo"), kPrinter, 0);
        // The account is right and the password is wrong, so the login itself is refused, not the
        // reading of the file.
        if (exit == QLatin1String("login"))
            writeLoginFile(QStringLiteral("konto = %1\npassword = falsch\nserver = test\n").arg(kAccount));
        else if (exit == QLatin1String("validate"))
            qorKXATaxCore::setFailure(QStringLiteral("validate"), 3);
        else if (exit == QLatin1String("kxasend"))
            qorKXATaxCore::setFailure(QStringLiteral("kxaSend"), 4);
        else if (exit == QLatin1String("elstersend"))
            qorElsterTaxCore::setFailure(QStringLiteral("send"), {QStringLiteral("Testfehler beim Senden")});
        else if (exit == QLatin1String("elstervalidate"))
            qorElsterTaxCore::setFailure(QStringLiteral("validate"), {QStringLiteral("Testfehler der Prüfung")});
        else if (exit == QLatin1String("elsterpreview"))
            qorElsterTaxCore::setFailure(QStringLiteral("preview"), {QStringLiteral("Testfehler der Vorschau")});
        else if (exit == QLatin1String("kxaleer") || exit == QLatin1String("kxafremd")) {
            // Both rows start from sent KXA data without entries, which is already the "kxaleer"
            // case. For "kxafremd" one entry is added under an account other than the one the case
            // was built for, so there is a filing but it belongs to someone else.
            QOR::KXADaten kxa(QOR::KXADatenEntry::Versendet);
            if (exit == QLatin1String("kxafremd"))
                kxa.addAbgabeEntry({QStringLiteral("12345678903"), QStringLiteral("ein-anderes-konto"), QStringLiteral("t"), QString()});
            GetVezavePtrGlobal(ProjektIndex::activeIndex())->Prt(true)->setKXAVersandData(kxa, QorServices::BesitzerBeide);
        }
        // Taken after the user's values are set and before the run; moved up, it would report the
        // test's own changes as differences.
        const QStringList before = optionSnapshot();
        rs_setTestSubMode(QStringLiteral("Calculation"));
        runScenario(scenario);
        // Checked before the restored state. A scenario that left at some other, earlier point
        // could have its options intact and would otherwise pass without testing this exit.
        QVERIFY2(logHas(line), qPrintable(testkit::logLines().join(QLatin1Char('\n'))));
        QCOMPARE(optionSnapshot(), before);
        QCOMPARE(o->getOptionString(QStringLiteral("ElsterShowSupportInfo"), kPrinter), QStringLiteral("1"));
        QVERIFY(!testAccountLoggedIn());
        // The scenarios work on the test server, so the production server must be selected again
        // when they return, whatever the exit.
        QCOMPARE(rsCloudAccessManager::getInstance()->getCloudServers()->getServer(), int(rsCloudServers::ServerProduktion));
    }

    // Each planted defect gives its error line.
    void seededDefects_data()
    {
        QTest::addColumn<QString>("defect");
        QTest::addColumn<QString>("line");
        // The control row: with no defect and an empty line the same checks must stay silent,
        // which shows that the other rows fail because of their defect.
        QTest::newRow("keiner") << "none" << "";
        QTest::newRow("gespeichertes PDF fehlt") << "pdf" << "DocumentContainer enthält keine Daten für";
        QTest::newRow("Hauptvordruck zu groß") << "size" << "übersteigt maximum von 150 KB";
        QTest::newRow("JSON-Rundweg") << "json" << "Unterschiede nach JSON-Konvertierung";
        QTest::newRow("falsches Herstellerkonto") << "account" << "UserGlobalID unterschiedlich";
        QTest::newRow("Bescheidwert geändert") << "notice" << "Generierte und referenzierte Daten sind unterschiedlich.";
        QTest::newRow("Abruf-PIN") << "pin" << "VezaveBescheid-PIN unterschiedlich.";
    }
    void seededDefects()
    {
        QFETCH(QString, defect);
        QFETCH(QString, line);
        prepare(false);
        // The checks after a send wait between their passes over the store. Under the fixed clock
        // this waiting moves the test's time on, as storePassesASecondApart measures.
        testkit::FixedClock clock(QDateTime(QDate(2021, 5, 3), QTime(9, 0)));
        const ProjektIndex index = ProjektIndex::activeIndex();
        // This defect needs no send. The first comparison creates the reference from the untouched
        // notice, then one stored value is changed and the second comparison, without permission
        // to create, must report the difference. The function returns here because everything
        // below works on a filing.
        if (defect == QLatin1String("notice")) {
            Losst_* losst = GetVezavePtrGlobal(index)->Losst();
            const QString ref = m_root + QStringLiteral("/liste.txt");
            const QString gen = m_root + QStringLiteral("/liste-gen.txt");
            compareLinesWithReference(bescheidListingLines(losst->getListe(0), m_case), ref, gen, true, false);
            // The list gives read access only. The cast reaches the stored element itself, so the
            // change is seen when the listing is made again.
            DatenBase* stored = const_cast<DatenBase*>(losst->getListe(0)->getBescheid(0)->element());
            stored->setValue(QStringLiteral("0600401"), DatenTyp(QStringLiteral("999.00")));
            QorPlatformApi::LogSink::clear();
            losst = GetVezavePtrGlobal(index)->Losst();
            compareLinesWithReference(bescheidListingLines(losst->getListe(0), m_case), ref, gen, false, false);
            QVERIFY(logHas(line));
            return;
        }
        ElsterAPI::VezavebescheidRequest request(true);
        request.setEmail(testkit::elsterTestEmail());
        EPA_* epa = EPA(index);
        qorElsterJahresvezaveData data(nullptr, epa->getFInhalt(true), 3, true, false, true, false, request);
        qorAbgabeDaten record = sendAnnual(data);
        QVERIFY(!record.isEmpty());
        QList<qorElsterJahresvezaveItem> items = data.getItemList();
        // The defects below change items[0], so the send has to have produced exactly one item.
        QCOMPARE(items.size(), 1);
        if (defect == QLatin1String("pdf")) {
            // The pointer owns the open store and closes it at the end of this branch, before
            // checkAbgabeDatenAfterSend opens the store for its own passes.
            std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(index.documentContainer(1, 1, 2));
            QVERIFY(store->remove(record.getDocumentContainerUUID(qorAbgabeDaten::ElsterHauptvordruck, 0)));
        } else if (defect == QLatin1String("json")) {
            // An owner the record's JSON form does not take.
            record.setBesitzer(QorServices::BesitzerType(7));
        } else if (defect == QLatin1String("pin")) {
            // The PIN is replaced in the item and in its request alike, so the two agree with each
            // other and differ from what the send recorded.
            items[0].pin = QStringLiteral("000000");
            items[0].request.setPIN(QStringLiteral("000000"));
        } else if (defect == QLatin1String("account")) {
            // This check needs a KXA filing, so the test logs in, sends once more and replaces
            // both record and items with those of that send. Only then is the account stored in
            // the case changed, leaving the record with the account it was really sent under. The
            // logout ends the session before the check runs.
            qorElsterBelegAbruf::Error error;
            QVERIFY(loginWithTestAccount(m_root + QStringLiteral("/zelm.info"), error));
            qorKXAJahresvezaveData kxa(epa->getFInhalt(true), 3);
            qorKXATaxCore core(QStringLiteral("app"), qorKXATaxCore::getLogFilePath());
            QCOMPARE(int(core.kxaSend(QOR::UserGlobalId(), kAccount, m_accountId, kxa).getKXAError()), 0);
            record = AbgabeContainer().getLastAbgabe(qorAbgabeDaten::ElsterAbgabeKXA, QorServices::BesitzerBeide);
            items = kxa.getItemList();
            GetVezavePtrGlobal(index)->Prt(true)->setKXAKonto(QorServices::BesitzerBeide, QStringLiteral("ein-anderes-konto"), kAccount);
            rsCloudAccessManager::getInstance()->logout(true);
        }
        // Send and planting may have logged lines of their own; from here on only the check under
        // test counts.
        QorPlatformApi::LogSink::clear();
        if (defect == QLatin1String("size")) {
            // 200 * 1024 gives 204800 bytes, well above the 150 KB named in the expected line. The
            // content is random because even bytes could be compressed to a size below the limit.
            QByteArray big(200 * 1024, '\0');
            for (char& c : big)
                c = char(QRandomGenerator::global()->bounded(256));
            const QString file = m_home->path() + QStringLiteral("/gross.pdf");
            QVERIFY(QOR::WholeFileWriter::writeAll(file, big));
            std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(index.documentContainer(1, 1, 2));
            // The large file has to be known in two places: in the record, as the document in slot
            // 0 of the main form, and in the item passed to the check. checkDruckpaket receives no
            // record, so the changed one is written back to the filings first.
            record.addDocument(qorAbgabeDaten::ElsterHauptvordruck, 0, store->addFile(file, QStringLiteral("gross")));
            AbgabeContainer(index).update(record);
            items[0].pdf = ElsterAPI::PDFFile(file, big, QStringLiteral("gross"));
            {
                qorElsterDruckpaket package;
                package.contents = epa->getFInhalt(false);
                checkDruckpaket(&package, QorServices::BesitzerBeide, items, 1);
            }
        } else {
            checkAbgabeDatenAfterSend(record, items);
        }
        if (line.isEmpty()) {
            QVERIFY2(errorLines().isEmpty(), qPrintable(errorLines().join(QLatin1Char('\n'))));
            QVERIFY2(testkit::asserts().isEmpty(), qPrintable(testkit::asserts().join(QLatin1Char('\n'))));
        } else {
            // Some checks report through an assertion instead of a log line, so the text may turn
            // up in either collection.
            QVERIFY2(logHas(line) || testkit::asserts().join(QLatin1Char('\n')).contains(line), qPrintable(testkit::logLines().join(QLatin1Char('\n'))));
        }
    }

    // The store is opened seven times, a second apart; without return items only the store
    // passes, the certificate-type check and the JSON round trip run.
    void storePassesASecondApart()
    {
        prepare(false);
        const QDateTime start(QDate(2021, 5, 3), QTime(9, 0));
        testkit::FixedClock clock(start);
        QorPlatformApi::LogSink::clear();
        // An empty record and no items leave nothing to compare, so the time that passes comes
        // from the store passes alone: seven of them take the clock from 9:00:00 to 9:00:07.
        checkAbgabeDatenAfterSend(qorAbgabeDaten(), {});
        QCOMPARE(QorPlatformApi::Clock::now(), start.addSecs(7));
        QVERIFY2(errorLines().isEmpty(), qPrintable(errorLines().join(QLatin1Char('\n'))));
    }

    // The print packages of a correct send stay within their limits and appear in the record.
    void printPackage()
    {
        prepare(false);
        ElsterAPI::VezavebescheidRequest request(true);
        request.setEmail(testkit::elsterTestEmail());
        EPA_* epa = EPA(ProjektIndex::activeIndex());
        qorElsterJahresvezaveData data(nullptr, epa->getFInhalt(true), 3, true, false, true, false, request);
        QVERIFY(!sendAnnual(data).isEmpty());
        // Read after the send, so the comparison at the end covers what checkDruckpaket does to
        // the option and not what the send did.
        const QString before = rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("Abgabeart"), kPrinter);
        QorPlatformApi::LogSink::clear();
        qorElsterDruckpaket package;
        package.contents = epa->getFInhalt(false);
        checkDruckpaket(&package, QorServices::BesitzerBeide, data.getItemList(), 1);
        QVERIFY2(errorLines().isEmpty(), qPrintable(errorLines().join(QLatin1Char('\n'))));
        QVERIFY(logHas(QStringLiteral("Elster-Druckpaket-ElsterHauptvordruck-Größe:")));
        QVERIFY(logHas(QStringLiteral("Formulare-Druckpaket-FormulareUndAnlagen-Größe:")));
        // Making the package must also leave a filing of the kind Ausdruck whose first
        // FormulareUndAnlagen document is present.
        const qorAbgabeDaten paper = AbgabeContainer().getLastAbgabe(qorAbgabeDaten::Ausdruck, QorServices::BesitzerBeide);
        QVERIFY(paper.hasFile(qorAbgabeDaten::FormulareUndAnlagen, 0));
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("Abgabeart"), kPrinter), before);
    }

    void pdfItemCounts()
    {
        prepare(false);
        const QString a = m_root + QStringLiteral("/pdf/beleg1.pdf");
        const QByteArray bytes = pdfBytes(QStringLiteral("Beleg 1"));
        // Two print items stand against three files. The whole error list is compared, so the
        // differing count must give this one line and no further ones, and the text has to match
        // letter by letter.
        checkPDFItems({qorElsterPDFPrintItem(a, QStringLiteral("A")), qorElsterPDFPrintItem(a, QStringLiteral("B"))},
                      {ElsterAPI::PDFFile(a, bytes, QString()), ElsterAPI::PDFFile(a, bytes, QString()), ElsterAPI::PDFFile(a, bytes, QString())},
                      QStringLiteral("X"));
        QCOMPARE(errorLines(), QStringList{QStringLiteral("E keinw PDF vorhanden")});
        QorPlatformApi::LogSink::clear();
        // Two identical files match the same source.
        checkPDFItems({qorElsterPDFPrintItem(a, QStringLiteral("A")), qorElsterPDFPrintItem(a, QStringLiteral("B"))},
                      {ElsterAPI::PDFFile(a, bytes, QString()), ElsterAPI::PDFFile(QString(), "anders", QString())}, QStringLiteral("X"));
        // Here the counts agree, two and two, and no error appears although the second file has no
        // path and other bytes.
        QVERIFY(errorLines().isEmpty());
    }

    // The test account's password goes into no log line, option, file or message.
    void passwordNeverWritten()
    {
        prepare(false);
        testkit::InteractionScript script;
        // With references being created, those files are written as well and become part of the
        // search below.
        rs_setTestSubMode(QStringLiteral("Calculation.CreateRefIfNotExists"));
        testElsterEinspruch(m_root + QStringLiteral("/einspruch.tl20"));
        testElsterBelegnachreichung(m_root + QStringLiteral("/belege.tl20"));
        testElsterBescheidabholung(m_case);
        // Shows that the run got as far as a KXA send, which needs the login. Otherwise the search
        // could pass because the password was not used at all.
        QVERIFY(logHas(QStringLiteral("try qorKXATaxCore::kxaSend")));
        // Case file and options are written out now, so that values still held in memory reach the
        // files searched below.
        QCOMPARE(DateiFabrik::save(m_case, ProjektIndex::activeIndex(), false), 0);
        rsOptionsGlobal::getInstance()->sync();
        for (const QString& l : testkit::logLines() + testkit::asserts())
            QVERIFY2(!l.contains(kPassword), qPrintable(l));
        for (const QorServices::Question& q : script.asked())
            QVERIFY(!(q.text + q.detail + q.title).contains(kPassword));
        const QByteArray secret = kPassword.toUtf8();
        // Hidden files and subfolders are included, because settings and logs may lie in either.
        // zelm.info is skipped as the one place where the password belongs; the comparison works
        // because both paths are built from the same home path.
        QDirIterator it(m_home->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        int scanned = 0;
        while (it.hasNext()) {
            const QString file = it.next();
            if (file == m_root + QStringLiteral("/zelm.info"))
                continue;
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains(secret), qPrintable(file));
            ++scanned;
        }
        // Guards against a search that found nothing because it looked at nothing, for example
        // after a change of the folder layout.
        QVERIFY(scanned > 10);
    }

    // Bad input gets its line; no send takes the user's own certificate or address.
    void badInput_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("line");
        QTest::newRow("ohne zelm.info, Einspruch") << "einspruch" << "nologin" << "Keine Zugangsdaten des Testkontos (zelm.info)";
        QTest::newRow("ohne zelm.info, Bescheide") << "bescheid" << "nologin" << "nicht gefunden. ohne Zelm-Konto-Zugangsdaten kein login moeglich.";
        QTest::newRow("unbekannter Server") << "einspruch" << "server" << "ist kein Server der Testumgebung";
        QTest::newRow("Produktionsserver") << "belege" << "produktion" << "ist kein Server der Testumgebung";
        QTest::newRow("pdf ohne PDFs") << "belege" << "nopdf" << "keine PDF-Dateien gefunden in:";
        QTest::newRow("ohne pdf-Ordner") << "belege" << "nofolder" << "PDF-Ordner mit Belegen nicht vorhanden:";
        QTest::newRow("ohne Zertifikat") << "einspruch" << "nocert" << "Zertifikat nicht gefunden:";
        QTest::newRow("ohne Bescheide, Einspruch") << "einspruch" << "nonotice" << "Kein Bescheid vorhanden.";
        QTest::newRow("ohne Bescheide, Liste") << "bescheid" << "nonotice" << "keine Bescheidwerte gefunden";
        QTest::newRow("außerhalb des Testmodus") << "einspruch" << "notest" << "nur im Testmodus möglich";
    }
    void badInput()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, input);
        QFETCH(QString, line);
        prepare(false);
        // Records the questions the program would put to the user; the test ends by requiring that
        // there were none.
        testkit::InteractionScript script;
        // The user's own settings, which no test send may take.
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("ElsterBescheidrueckEmail"), QStringLiteral("FileProperties"),
                                                         QStringLiteral("ich@example.de"));
        // The environment is complete after prepare, and each row breaks one thing in it. That
        // keeps the expected line tied to a single cause.
        if (input == QLatin1String("nologin"))
            QVERIFY(QFile::remove(m_root + QStringLiteral("/zelm.info")));
        else if (input == QLatin1String("server"))
            writeLoginFile(QStringLiteral("konto = %1\npassword = %2\nserver = irgendwo\n").arg(kAccount, kPassword));
        else if (input == QLatin1String("produktion"))
            writeLoginFile(QStringLiteral("konto = %1\npassword = %2\nserver = produktion\n").arg(kAccount, kPassword));
        else if (input == QLatin1String("nopdf")) {
            // The folder exists again but offers two traps: a directory whose name ends in .pdf
            // and a text file. Neither may count as a receipt.
            QDir(m_root + QStringLiteral("/pdf")).removeRecursively();
            QDir(m_root).mkpath(QStringLiteral("pdf/ordner.pdf"));
            QVERIFY(QOR::WholeFileWriter::writeAll(m_root + QStringLiteral("/pdf/notiz.txt"), "kein Beleg"));
        } else if (input == QLatin1String("nofolder"))
            QDir(m_root + QStringLiteral("/pdf")).removeRecursively();
        else if (input == QLatin1String("nocert"))
            QVERIFY(QFile::remove(m_root + QStringLiteral("/elster.test/test-vast-soft-pse2.pfx")));
        else if (input == QLatin1String("nonotice"))
            GetVezavePtrGlobal(ProjektIndex::activeIndex())->child(QStringLiteral("Losst_[M]"))->release();
        else if (input == QLatin1String("notest"))
            rs_setAnyTest(false);
        rs_setTestSubMode(QStringLiteral("Calculation"));
        runScenario(scenario);
        QVERIFY2(logHas(line), qPrintable(testkit::logLines().join(QLatin1Char('\n'))));
        QVERIFY(!logHas(QStringLiteral("ich@example.de")));
        // No PIN was asked: the user's certificates were never opened.
        QCOMPARE(script.asked().size(), 0);
        // A refused server name must stop the login altogether; falling back to the test server
        // would leave the account logged in there.
        if (input == QLatin1String("server") || input == QLatin1String("produktion"))
            QVERIFY(!testAccountLoggedIn());
    }

    // Lines of the credentials file: the later line wins, a key in the middle counts, a capital
    // key does not; a missing server is the test server.
    void loginFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("einfach") << QStringLiteral("konto=%1\npassword=%2\n").arg(kAccount, kPassword) << true;
        QTest::newRow("spätere Zeile gewinnt") << QStringLiteral("konto = %1\npassword = falsch\npassword = %2\n").arg(kAccount, kPassword) << true;
        // The key konto is found behind other text in its line, and the spaces around the password
        // are not part of it.
        QTest::newRow("Kommentar davor") << QStringLiteral("# Testkonto konto = %1\n  password  =  %2  \n").arg(kAccount, kPassword) << true;
        QTest::newRow("Großschreibung") << QStringLiteral("Konto = %1\nPassword = %2\n").arg(kAccount, kPassword) << false;
    }
    void loginFile()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        prepare(false);
        writeLoginFile(text);
        qorElsterBelegAbruf::Error error;
        // A value set in advance, so that the later comparison proves the login wrote the type
        // itself, on success as well as on failure.
        error.type = 99;
        QCOMPARE(loginWithTestAccount(m_root + QStringLiteral("/zelm.info"), error), ok);
        // The type is no sign of success: after a successful login it reads AgreementMissing. A
        // caller has to go by the return value.
        QCOMPARE(error.type, ok ? int(qorElsterBelegAbruf::Error::AgreementMissing) : int(qorElsterBelegAbruf::Error::LoginFailed));
        if (ok) {
            // A successful login leaves the test server selected and the session open. The logout
            // here ends the session, and cleanup selects the production server again.
            QCOMPARE(rsCloudAccessManager::getInstance()->getCloudServers()->getServer(), int(rsCloudServers::ServerTest));
            QVERIFY(rsCloudAccessManager::getInstance()->hasAgreement(QStringLiteral("DATENSCHUTZ")));
            rsCloudAccessManager::getInstance()->logout(true);
        }
        QVERIFY(!logHas(kPassword));
    }

    // The developer listing of notice values: empty and "0" texts, never " 0".
    void emptyNoticeValues()
    {
        prepare(false);
        // The case as built has no empty or zero notice values, so any line found later stems from
        // the changes below.
        QStringList lines = bescheidLeereWerte();
        QVERIFY(lines.isEmpty());
        Losst_* losst = GetVezavePtrGlobal(ProjektIndex::activeIndex())->Losst();
        DatenBase* stored = const_cast<DatenBase*>(losst->getListe(0)->getBescheid(0)->element());
        // The two texts differ by one leading space. "0" must be listed and " 0" must not, so the
        // exact comparison expects one line for 0600201 and none for 0600501.
        stored->setValue(QStringLiteral("0600201"), DatenTyp(QStringLiteral("0")));
        stored->setValue(QStringLiteral("0600501"), DatenTyp(QStringLiteral(" 0")));
        lines = bescheidLeereWerte();
        QCOMPARE(lines, QStringList{QStringLiteral("Mann - Nummer: 0600201 WertText: 0")});
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated meta-object code has to be
// included here, after the class, or the test slots could not be linked and called.
QTEST_MAIN(TestElsterHarness)
#include "tst_elstertest.moc"
