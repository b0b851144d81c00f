// The partner importer and its read service, the application of imported fields to the case,
// the export-file encryption and the case-clearing and books-table operations the import tests use.
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/jahresvezavedata.h"
#include "kimp20/palu.h"
#include "kkont20/kontoglobal.h"
#include "QorSdkCrypto/aescrypt.h"
#include "testkit/palufixtures.h"
#include "testkit/testkit.h"
#include <QSqlQuery>
#include <QTextCodec>
#include <QUuid>
#include <QtTest>

using namespace QorImport;

namespace {
// Passwords of the test files are made for each run; none is kept in the code.
QString freshPassword() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
// Fetched on each use rather than kept, since init() sets up a new case before each test and data
// row.
Vezave* fall() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }

// An empty path means that the file could not be opened or not all bytes were taken.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// A path of area, record and field, parted by single backslashes that C++ needs doubled. The same
// text serves as key in ElsterFelder and as address in the case.
const char* const VornameKey = "Aa_[M]\\Aa0001_\\aa1_Vorname";
const char* const LohnKey = "Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn";
} // namespace

class TestPalu : public QObject
{
    Q_OBJECT

private slots:
    void init() { testkit::freshIncomeTaxCase(); }

    void importJson_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("fields");
        // In the raw literal both backslashes reach the JSON parser, which makes one of them, so
        // the keys equal VornameKey and LohnKey. The first field carries no "typ" and is accepted
        // all the same.
        QTest::newRow("form data") << R"({"kopf":{"vz":2019,"stnr":"2181508150","typ":1,"quelle":0},
            "felder":{"Aa_[M]\\Aa0001_\\aa1_Vorname":{"wert":"Erika"},"Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn":{"wert":"4200000","typ":3}}})"
                                   << 0 << 2;
        // Blanks alone count as empty text, not as broken JSON.
        QTest::newRow("empty") << "  " << int(PaluImportInterface::LeererText) << 0;
        QTest::newRow("no JSON") << "VZ=2020" << int(PaluImportInterface::KeinJson) << 0;
        // Valid JSON with a header, but "felder" is missing.
        QTest::newRow("no fields") << R"({"kopf":{"vz":2020}})" << int(PaluImportInterface::KeineFormulardaten) << 0;
        // The value is the JSON number 3; "wert" must be a text, even for amounts.
        QTest::newRow("value no text") << R"({"kopf":{},"felder":{"a":{"wert":3}}})" << int(PaluImportInterface::FeldFehlerhaft) << 0;
        QTest::newRow("type unknown") << R"({"kopf":{},"felder":{"a":{"wert":"3","typ":9}}})" << int(PaluImportInterface::FeldFehlerhaft) << 0;
    }
    void importJson()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(int, fields);
        PaluImportHeader header;
        header.setVZ(1999);
        // Header and table start with old content on purpose. After a refusal the year must be 0
        // and the table empty, so an import that returned early without resetting them would fail
        // here.
        ElsterFelder table{{"alt", ElsterFeld("alt", "x")}};
        // The second argument picks the kind of source: 0 reads JSON here, 1 reads the ELSTER XML
        // in elsterXmlText().
        QCOMPARE(Palu::import(text, 0, header, table), code);
        QCOMPARE(table.size(), fields);
        if (code == 0) {
            QCOMPARE(header.getVZ(), 2019);
            QCOMPARE(header.getStrNr(), QStringLiteral("2181508150"));
            QCOMPARE(header.getTyp(), 1);
            QCOMPARE(table.value(LohnKey).getWert(), QStringLiteral("4200000"));
            // The 3 given as "typ" in the JSON is the number of the Euro type.
            QCOMPARE(table.value(LohnKey).getTyp(), DatenTyp::Euro);
        } else {
            QCOMPARE(header.getVZ(), 0);
            // A code without a message would leave the user with nothing to read, so each refusal
            // in the table is checked for one.
            QVERIFY(!PaluImportInterface::mapErrorCode(code).isEmpty());
        }
    }

    // The read service gives the JSON of the PDF's form fields; that JSON imports to the same
    // header and fields, texts beyond ASCII and PDF escapes included.
    void readPdfRoundTrip()
    {
        testkit::TempHome home;
        PaluImportHeader header;
        header.setVZ(2020);
        header.setStrNr("21/815/08150");
        // Parentheses and backslash have a meaning of their own in PDF strings and must be escaped
        // and restored; the ü tests text beyond ASCII. The third field is empty and must survive
        // as a key all the same.
        const QList<ElsterFeld> fields{ElsterFeld(VornameKey, QStringLiteral("Jürgen (Jo) \\ M."), DatenTyp::Text),
                                       ElsterFeld(LohnKey, "4200000", DatenTyp::Euro), ElsterFeld("Aa_[M]\\Aa0001_\\aa1_Name", "")};
        const QString pdf = writeFile(home.path() + "/erika.pdf", testkit::paluFormPdf(header, fields));
        QString json;
        QCOMPARE(Palu::readPdf(pdf, 0, json), 0);
        PaluImportHeader read;
        ElsterFelder table;
        QCOMPARE(Palu::import(json, 0, read, table), 0);
        QCOMPARE(read.getVZ(), 2020);
        // The number keeps its slashes; the way through PDF and JSON does not bring it into
        // another form.
        QCOMPARE(read.getStrNr(), QStringLiteral("21/815/08150"));
        QCOMPARE(read.getSourceTyp(), 1);
        QCOMPARE(table.size(), 3);
        QCOMPARE(table.value(VornameKey).getWert(), QStringLiteral("Jürgen (Jo) \\ M."));
        QCOMPARE(table.value(LohnKey).getTyp(), DatenTyp::Euro);
        // An empty value is not the same as an absent field, so the key must still be there.
        QVERIFY(table.contains("Aa_[M]\\Aa0001_\\aa1_Name"));
    }

    void readPdfRefuses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("service");
        QTest::addColumn<int>("code");
        QTest::newRow("no PDF") << QByteArray("{\"kopf\":{}}") << 0 << int(PaluReadPdfInterface::KeinPdf);
        // Begins like a PDF but holds no form field, which must give another code than a file that
        // is no PDF at all.
        QTest::newRow("no fields") << QByteArray("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n%%EOF") << 0
                                   << int(PaluReadPdfInterface::KeineFormularfelder);
        // The parenthesis opened before "offen" is never closed, so the value has no end.
        QTest::newRow("field without end") << QByteArray("%PDF-1.4\n4 0 obj << /FT /Tx /T (a) /V (offen >> endobj") << 0
                                           << int(PaluReadPdfInterface::FeldFehlerhaft);
        // This file has no form fields either, yet the answer is the unknown service: that error
        // takes precedence.
        QTest::newRow("other service") << QByteArray("%PDF-1.4") << 1 << int(PaluReadPdfInterface::UnbekannterDienst);
    }
    void readPdfRefuses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, service);
        QFETCH(int, code);
        testkit::TempHome home;
        // Filled beforehand, so the check below shows that a refusal empties the text and does not
        // just leave it alone.
        QString json = "alt";
        QCOMPARE(Palu::readPdf(writeFile(home.path() + "/a.pdf", bytes), service, json), code);
        QVERIFY(json.isEmpty());
        QCOMPARE(Palu::readPdf(home.path() + "/fehlt.pdf", 0, json), int(PaluReadPdfInterface::NichtGefunden));
    }

    void busyServiceAnswersFiveUntilFree()
    {
        testkit::TempHome home;
        const QString pdf = writeFile(home.path() + "/a.pdf", testkit::paluFormPdf(PaluImportHeader(), {ElsterFeld(VornameKey, "A")}));
        // The next two calls answer 5 and use up the count; the third reads the file.
        Palu::setReadServiceBusy(2);
        QString json;
        QCOMPARE(Palu::readPdf(pdf, 0, json), 5);
        QCOMPARE(Palu::readPdf(pdf, 0, json), 5);
        QCOMPARE(Palu::readPdf(pdf, 0, json), 0);
        QVERIFY(!json.isEmpty());
    }

    // A bad field refuses the whole import: the case keeps what it had.
    void fieldsApplyWholeOrNotAtAll()
    {
        fall()->setValueAt(VornameKey, DatenTyp("Alt"));
        // The first field is valid and would change the name. It must not be applied when the
        // second turns out to have no valid path.
        ElsterFelder bad{{VornameKey, ElsterFeld(VornameKey, "Neu")}, {"kein Pfad", ElsterFeld("kein Pfad", "x")}};
        QCOMPARE(ElsterKennziffernImport::import(bad, false, DatenBase::PaluErklaerung, DatenBase::PaluErklaerung),
                 int(ElsterKennziffernImport::FeldUngueltig));
        // Here both paths are valid, but "viel" is no amount; this gives a code of its own.
        ElsterFelder badValue{{VornameKey, ElsterFeld(VornameKey, "Neu")}, {LohnKey, ElsterFeld(LohnKey, "viel", DatenTyp::Euro)}};
        QCOMPARE(ElsterKennziffernImport::import(badValue, false, DatenBase::PaluErklaerung, DatenBase::PaluErklaerung),
                 int(ElsterKennziffernImport::WertUngueltig));
        // Checked after both refusals, so neither may have written "Neu".
        QCOMPARE(fall()->value(VornameKey).toQString(), QStringLiteral("Alt"));

        ElsterFelder good{{VornameKey, ElsterFeld(VornameKey, "Neu")}, {LohnKey, ElsterFeld(LohnKey, "4200000", DatenTyp::Euro)}};
        // With true as second argument the record of the wage field is marked as taken over from
        // the previous year. The flag sits on the record, not on the single field.
        QCOMPARE(ElsterKennziffernImport::import(good, true, DatenBase::PaluErklaerung, DatenBase::PaluErklaerung), 0);
        QCOMPARE(fall()->value(VornameKey).toQString(), QStringLiteral("Neu"));
        // The text "4200000" is taken as cents, that is 42.000,00 €.
        QCOMPARE(fall()->value(LohnKey).toEuro().getCent(), 4200000);
        QVERIFY(fall()->GetDB("Ea_[M]\\Ea0001_")->flags() & DatenBase::DueVorjahrFlag);
        // The same fields once more, this time with the prefilled source as third argument, which
        // sets VaStFlag instead.
        QCOMPARE(ElsterKennziffernImport::import(good, false, DatenBase::PaluVorausgefuellt, DatenBase::PaluErklaerung), 0);
        QVERIFY(fall()->GetDB("Aa_[M]\\Aa0001_")->flags() & DatenBase::VaStFlag);
    }

    void clearAllEmptiesTheCase()
    {
        // Three kinds of content are laid down: a plain value, a numbered record and a flag. The
        // checks below need all of them gone.
        fall()->setValueAt(VornameKey, DatenTyp("Erika"));
        fall()->setValueAt("Ki_[M]\\Ki0001_[1](1)\\ki1_Vorname", DatenTyp("Paul"));
        fall()->GetDB("Aa_[M]\\Aa0001_")->setFlags(DatenBase::DueFlag);
        fall()->ClearAll(1);
        fall()->Clear(0);
        QVERIFY(fall()->IstLeerAll());
        // Stricter than being empty: the records themselves must be removed, not only their
        // values.
        QVERIFY(fall()->children().isEmpty());
        QVERIFY(!fall()->hasDueData(true, false, false));
    }

    // The ELSTER XML of an export: decoded by its declaration, read as the return's data set.
    void elsterXmlText()
    {
        ElsterAPI::Erklaerungsdatensatz d;
        d.jahr = 2019;
        d.steuernummer = "2181508150";
        d.ticket = "T1";
        d.zeitpunkt = QDateTime(QDate(2020, 5, 1), QTime(10, 0));
        d.authentifiziert = true;
        // Record path and field name are given apart; joined they make the key VornameKey, under
        // which the import delivers the field further down.
        d.felder << ElsterAPI::ErklaerungFeld{"Aa_[M]\\Aa0001_", "aa1_Vorname", DatenTyp("Jürgen")};
        QByteArray latin1 = testkit::elfoExportXml(d, "20200501100000");
        // Declaration and bytes must change together. In ISO-8859-1 the ü is the one byte FC, in
        // UTF-8 the two bytes C3 BC, so reading these bytes as UTF-8 would lose the name.
        latin1.replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
        latin1 = QTextCodec::codecForName("ISO-8859-1")->fromUnicode(QString::fromUtf8(latin1));
        const QString text = PaluElsterXML::toString(latin1);
        QVERIFY(text.contains(QStringLiteral("Jürgen")));
        const ElsterAPI::JahresvezaveData data = ElsterAPI::JahresvezaveData::fromXML(text);
        QVERIFY(!data.isEmpty());
        QCOMPARE(data.getVezaveData().jahr, 2019);
        QVERIFY(data.isAuthentifizierung());
        QVERIFY(!data.getVezavebescheidRequest().isEmpty());
        QCOMPARE(data.getRecordList().size(), 1);
        // Built with another second argument and with runs of white space reduced to one blank,
        // the data set still compares equal: neither is part of its content.
        QVERIFY(ElsterAPI::JahresvezaveData::fromXML(QString::fromUtf8(testkit::elfoExportXml(d, "1").simplified())) == data);
        PaluImportHeader header;
        ElsterFelder fields;
        QCOMPARE(Palu::import(text, 1, header, fields), 0);
        QCOMPARE(header.getVZ(), 2019);
        QCOMPARE(fields.value("Aa_[M]\\Aa0001_\\aa1_Vorname").getWert(), QStringLiteral("Jürgen"));
        // Well-formed XML is not enough; a bare root element without a return is refused.
        QCOMPARE(Palu::import("<Elster/>", 1, header, fields), int(PaluImportInterface::KeinElsterXml));
    }

    void exportFileCipher_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("password") << freshPassword();
        // Very short passwords must work too; no minimum length is enforced.
        QTest::newRow("one character") << freshPassword().left(1);
        QTest::newRow("empty") << "";
        // The line end is part of the password and is passed unchanged to both directions.
        QTest::newRow("line end") << freshPassword() + "\n";
    }
    void exportFileCipher()
    {
        QFETCH(QString, password);
        testkit::TempHome home;
        const QByteArray plain = "<Elster>Datenexport aus ElsterFormular</Elster>";
        // The IV is 16 bytes long, the block size of AES. With salt and IV given, the result
        // depends only on text and password.
        const QByteArray salt(16, 's'), iv(16, 'i');
        const QByteArray sealed = QOR::Crypto::AESCrypt::encrypt(plain, password, salt, iv);
        // Fixtures made from the same salt and IV are the same bytes.
        QCOMPARE(QOR::Crypto::AESCrypt::encrypt(plain, password, salt, iv), sealed);
        const QString file = writeFile(home.path() + "/x.elfoexport", sealed);
        QOR::Crypto::AESCrypt crypt;
        QByteArray out;
        QVERIFY(crypt.decryptFile(home.path(), file, password, out));
        QCOMPARE(out, plain);
        QCOMPARE(crypt.getError(), 0);
        // The call before filled the buffer with the plain text, so the check below shows that a
        // wrong password also clears it.
        QVERIFY(!crypt.decryptFile(home.path(), file, password + "x", out));
        QCOMPARE(crypt.getError(), int(QOR::Crypto::AESCrypt::WrongPassword));
        QVERIFY(out.isEmpty());
        // File and password are right here; only the work folder is missing, which has its own
        // error.
        QVERIFY(!crypt.decryptFile(home.path() + "/fehlt", file, password, out));
        QCOMPARE(crypt.getError(), int(QOR::Crypto::AESCrypt::NoWorkFolder));
    }

    void damagedExportFile_data()
    {
        // The position of the byte to change; -1 stands for cutting the file short instead.
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("error");
        QTest::newRow("cipher text") << 60 << int(QOR::Crypto::AESCrypt::Damaged);
        QTest::newRow("magic") << 0 << int(QOR::Crypto::AESCrypt::NoExportFile);
        QTest::newRow("cut short") << -1 << int(QOR::Crypto::AESCrypt::Damaged);
    }
    void damagedExportFile()
    {
        QFETCH(int, at);
        QFETCH(int, error);
        testkit::TempHome home;
        const QString password = freshPassword();
        // 200 bytes of plain text make the sealed file long enough for position 60 to exist and
        // for a cut at 70 to lose data. Salt and IV are left to encrypt() here.
        QByteArray sealed = QOR::Crypto::AESCrypt::encrypt(QByteArray(200, 'x'), password);
        if (at < 0)
            sealed.truncate(70);
        else
            sealed[at] = char(sealed.at(at) ^ 0x20);
        QOR::Crypto::AESCrypt crypt;
        QByteArray out;
        QVERIFY(!crypt.decryptFile(home.path(), writeFile(home.path() + "/x", sealed), password, out));
        // The password is right, so damage must be told apart from WrongPassword.
        QCOMPARE(crypt.getError(), error);
        QVERIFY(out.isEmpty());
    }

    void booksTableLines()
    {
        testkit::TempHome home;
        // Works on an object of its own with a file in the temporary home, not on the books of a
        // case.
        KontoGlobal konto;
        QVERIFY(konto.open(home.path() + "/buecher.sqlite"));
        QSqlQuery q(*konto.GetDBConnect_Ptr());
        QVERIFY(q.exec("INSERT INTO eurVerbuchtBuchungszeilen (Buchungsnummer, Konto, Gegenkonto, Betrag, Vezaveschluessel) "
                       "VALUES (1, 4400, 1200, 500, 7), (2, 1200, 8400, -250, 3)"));
        const QStringList cols{"Betrag", "Vezaveschluessel", "Konto", "Gegenkonto"};
        // The number after the backslash counts the lines given out and is not the Buchungsnummer:
        // booking 2 with -250 comes first as \1. The fields follow the order of cols, not that of
        // the table.
        QCOMPARE(konto.exportDBTable("eurVerbuchtBuchungszeilen", cols, QString()),
                 (QStringList{"eurVerbuchtBuchungszeilen\\1 = Betrag=-250; Vezaveschluessel=3; Konto=1200; Gegenkonto=8400",
                              "eurVerbuchtBuchungszeilen\\2 = Betrag=500; Vezaveschluessel=7; Konto=4400; Gegenkonto=1200"}));
        // Betrag alone is a valid column, but one entry that is no column name leaves the whole
        // result empty.
        QVERIFY(konto.exportDBTable("eurVerbuchtBuchungszeilen", {"Betrag", "Betrag\" FROM x; --"}, QString()).isEmpty());
        QVERIFY(konto.exportDBTable("keineTabelle", cols, QString()).isEmpty());
    }
};

QTEST_MAIN(TestPalu)
#include "tst_palu.moc"
