#include "gdpdufixture.h"
#include "inc/export/gdp/gdpduexportinfo.h"
#include "inc/export/gdp/gdpduindex.h"
#include "inc/export/gdp/gdpdutablefile.h"
#include "inc/export/gdp/rsdomdocumentexporttree.h"
#include "QorSdkCore/filesystemhelper.h"
#include "kcore20/globalinst.h"
#include "kkont20/qorgobd.h"
#include "testkit/testkit.h"
#include <QDomDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTextCodec>
#include <QtTest>

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray ansi(const QString& s) { return GdpduTableFileWriter::codec()->fromUnicode(s); }

// Splits a table file into records and fields: ";" between fields, line feed between records,
// '"' encloses a text and "" inside it stands for one quote. The header line is dropped.
QList<QStringList> parseTable(const QByteArray& bytes)
{
    const QString text = GdpduTableFileWriter::codec()->toUnicode(bytes);
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            fields << field;
            field.clear();
        } else if (c == '\n') {
            fields << field;
            field.clear();
            records << fields;
            fields.clear();
        } else {
            field += c;
        }
    }
    if (!records.isEmpty())
        records.removeFirst();
    // The file ends with an empty last line.
    if (!records.isEmpty() && records.last() == QStringList{QString()})
        records.removeLast();
    return records;
}

struct IndexTable
{
    QString url;
    QStringList columns;
    QStringList types;
};

QList<IndexTable> readIndex(const QString& path)
{
    QDomDocument doc;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !doc.setContent(&f))
        return {};
    QList<IndexTable> out;
    const QDomNodeList tables = doc.elementsByTagName("Table");
    for (int i = 0; i < tables.size(); ++i) {
        IndexTable t;
        const QDomElement e = tables.at(i).toElement();
        t.url = e.firstChildElement("URL").text();
        const QDomNodeList cols = e.elementsByTagName("VariableColumn");
        for (int c = 0; c < cols.size(); ++c) {
            const QDomElement col = cols.at(c).toElement();
            t.columns << col.firstChildElement("Name").text();
            t.types << col.firstChildElement("Description").nextSiblingElement().tagName();
        }
        out << t;
    }
    return out;
}

// xmllint's verdict on the index against the DTD beside it; empty = valid.
QString dtdErrors(const QString& folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start("xmllint", {"--noout", "--dtdvalid", folder + "/gdpdu-01-08-2002.dtd", folder + "/index.xml"});
    if (!p.waitForFinished(30000))
        return "xmllint did not finish";
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromLocal8Bit(p.readAllStandardError()) + QString::fromLocal8Bit(p.readAllStandardOutput());
    return QString();
}

GDPDUExportInfo makeJob(int kind, const QString& base, int year)
{
    GDPDUExportInfo job;
    job.m_ExportKind = kind;
    job.m_BaseDir = base;
    job.fillTableList(0, year);
    for (GDPDUTableInfo& t : job.m_Tables)
        t.m_Selected = 1;
    job.m_Years[1].m_Selected = 1;
    return job;
}
} // namespace

class TstGdpduExport : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> home;
    std::unique_ptr<GdpduFixture> fx;
    QString base;
    QString exportDir() const { return base + "/GDPdU-Export"; }

private slots:
    void init()
    {
        home.reset(new testkit::TempHome);
        fx.reset(new GdpduFixture);
        QVERIFY(fx->build(home->path()));
        base = home->path() + "/ziel";
        QVERIFY(QDir().mkpath(base));
        eurTableFileWriter() = GdpduTableFileWriter();
        fabuTableFileWriter() = GdpduTableFileWriter();
        QOR::global::GetGlobal()->setVezavejahr(2020);
    }
    void cleanup()
    {
        QOR::FileSystemHelper::setSimulatedFreeSpace(-1);
        fx.reset();
        home.reset();
    }

    void eurTablesByteForByte()
    {
        testkit::FixedClock clock(QDateTime(QDate(2021, 3, 15), QTime(12, 0)));
        GDPDUExportInfo job = makeJob(GDPDUExportInfo::KindEur, base, 2020);
        QCOMPARE(writeGdpduIndexXml(&job), 6);
        QVERIFY(job.m_Errors.isEmpty());
        const QString d = exportDir();
        QCOMPARE(readAll(d + "/Firmenstammblatt20.txt"),
                 ansi("UnternehmerName;FirmenName;StrasseNr;PLZ;Ort;Bundesland;Telefonnummer;Waehrung;"
                      "Gewinnermittlungsart;Grundkontenplan\n"
                      "\"Müller, Hans\";\"Müller's \"\"Bäckerei\"\"; GmbH\";\"Hauptstr. 1\";\"80331\";\"München\";"
                      "\"2\";\"089 123\";\"EUR\";\"EinnahmenÜberschussrechnung\";\"SKR04 Test\"\n"));
        QCOMPARE(readAll(d + "/Kontenplan20.txt"),
                 ansi("Nummer;Bezeichnung\n1000;\"Kasse\"\n1200;\"Bank; Giro\"\n3400;\"Wareneingang's\"\n"
                      "4400;\"Erlöse \"\"19%\"\"\"\n\n"));
        QCOMPARE(readAll(d + "/Buchungsliste20.txt"),
                 ansi("Belegdatum;Buchungsdatum;Buchungsnummer;Belegnummer;Buchungstext;Konto;Gegenkonto;Betrag;"
                      "SollHaben\n"
                      "\"15.03.2020\";\"16.03.2020\";1;\"RE-1\";\"Verkauf; Brötchen \"\"frisch\"\"\";1000;4400;"
                      "119,00;\"S\"\n"
                      "\"01.04.2020\";\"02.04.2020\";2;\"RE-2\";\"Storno: Rückbuchung\";1000;4400;119,00;\"H\"\n"
                      "\"01.05.2020\";\"02.05.2020\";3;\"RE-3\";\"Storniert: It's wrong\";1200;3400;50,00;\"S\"\n\n"));
        // Tax key 999999 matches entry 0; a line with an unknown tax key is left out.
        QCOMPARE(readAll(d + "/Sachkonten20.txt"),
                 ansi("Kontonummer;Kontobezeichnung;Buchungsdatum;Buchungsnummer;Belegnummer;Buchungstext;"
                      "Gegenkonto;Buchungsbetrag;SollHaben\n"
                      "1000;\"Kasse\";\"16.03.2020\";1;\"RE-1\";\"Verkauf; Brötchen \"\"frisch\"\"\";4400;119,00;\"S\"\n"
                      "1000;\"Kasse\";\"02.04.2020\";2;\"RE-2\";\"Rückbuchung\";4400;119,00;\"H\"\n\n"));
        QCOMPARE(readAll(d + "/SuSaliste20.txt"),
                 ansi("KontoNummer;KontenName;AnfangssaldoSoll;AnfangssaldoHaben;BuchungsSummeSoll;"
                      "BuchungsSummeHaben;SaldoSoll;SaldoHaben\n"
                      "1000;\"Kasse\";0,00;0,00;119,00;119,00;0,00;0,00\n"
                      "1200;\"Bank; Giro\";1000,00;0,00;50,00;0,00;1050,00;0,00\n"
                      "3400;\"Wareneingang's\";0,00;0,00;0,00;50,00;0,00;50,00\n"
                      "4400;\"Erlöse \"\"19%\"\"\";0,00;0,00;119,00;119,00;0,00;0,00\n\n"));
        QCOMPARE(readAll(d + "/Umsatzvezavejahresaufstellung20.txt"),
                 QByteArray("BemGrdlg_81;BemGrdlg_86;Vezave_86\n1000,00;500,00;35,00\n"));
        QCOMPARE(readAll(d + "/gdpdu-01-08-2002.dtd"), readAll(":/gdpdu/GDPDU_01082002_DTD"));
        QCOMPARE(readAll(d + "/gdpdu-01-08-2002.dtd").size(), 6668);
        QVERIFY(readAll(d + "/EUR-Felddokumentation-2020-09-22.pdf").startsWith("%PDF"));
        QVERIFY(!QFile::exists(d + "/Fahrtenbuch-Felddokumentation-20-03-2019.pdf"));
        // Exported on 15 March 2021 for 2020: the books are locked up to the end of the year.
        QCOMPARE(QOR::QorGoBD::getFestgeschriebenBis(), QDate(2020, 12, 31));
    }

    void gobdLockDate_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("before");
        QTest::addColumn<QDate>("after");
        QTest::newRow("after the year, no lock") << QDate(2021, 3, 15) << QDate() << QDate(2020, 12, 31);
        QTest::newRow("during the year") << QDate(2020, 10, 10) << QDate(2020, 6, 30) << QDate(2020, 10, 10);
        QTest::newRow("lock from today on kept") << QDate(2020, 10, 10) << QDate(2020, 10, 10) << QDate(2020, 10, 10);
        QTest::newRow("later lock kept") << QDate(2020, 10, 10) << QDate(2020, 12, 31) << QDate(2020, 12, 31);
    }
    void gobdLockDate()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, before);
        QFETCH(QDate, after);
        testkit::FixedClock clock(QDateTime(today, QTime(12, 0)));
        if (before.isValid())
            QOR::QorGoBD::setFestgeschriebenBis(before);
        GDPDUExportInfo job = makeJob(GDPDUExportInfo::KindEur, base, 2020);
        QCOMPARE(writeGdpduIndexXml(&job), 6);
        QCOMPARE(QOR::QorGoBD::getFestgeschriebenBis(), after);
    }

    void fabuTablesByteForByte()
    {
        GDPDUExportInfo job = makeJob(GDPDUExportInfo::KindFabu, base, 2020);
        job.m_Years[1].m_Year = 2020;
        QCOMPARE(writeGdpduIndexXml(&job), 10);
        const QString d = exportDir();
        const QStringList expected{"Fahrten20.txt", "Fahrer20.txt", "Fahrzeuge20.txt", "Geschaeftspartner20.txt",
                                   "Kostentenarten20.txt", "Kosten20.txt", "Orte20.txt", "Routen20.txt",
                                   "Tanken20.txt", "Zwecke20.txt"};
        for (const QString& f : expected)
            QVERIFY2(QFile::exists(d + "/" + f), qPrintable(f));
        // Only the trip of the protected vehicle in 2020; kind 9 counts as code 0.
        QCOMPARE(readAll(d + "/Fahrten20.txt"),
                 ansi("FahrtID;FahrzeugID;FahrerID;Art;Start;Ziel;Ueber;Geschaeftspartner;Zweck;DatumAbfahrt;"
                      "ZeitAbfahrt;KilometerstandAbfahrt;DatumAnkunft;ZeitAnkunft;KilometerstandAnkunft;"
                      "Erfassungsdatum;geloescht;LetzteAenderung\n"
                      "1;1;1;\"Dienstreise\";\"Köln\";\"Bonn; Zentrum\";\"A 555\";\"Firma \"\"X\"\"\";"
                      "\"Kunde besuchen\";\"03.02.2020\";\"08:00\";1000,5;\"03.02.2020\";\"09:15\";1030;"
                      "\"03.02.2020\";0;\"04.02.2020\"\n\n"));
        QCOMPARE(readAll(d + "/Kosten20.txt"),
                 ansi("KostenID;FahrzeugID;Datum;KostenartID;Belegnummer;Buchungstext;Betrag;Vezavesatz;"
                      "Kilometerstand;Zusatzinfo\n1;1;\"01.06.2020\";1;42;\"Tanken; Aral\";55,50;19;1500;\"Zusatz\"\n\n"));
        QCOMPARE(readAll(d + "/Kostentenarten20.txt"),
                 ansi("KostenartID;Bezeichnung;Vezavesatz;Art\n1;\"Benzin & Öl\";19;\"nicht gesetzt\"\n\n"));
        QCOMPARE(readAll(d + "/Orte20.txt"), ansi("OrtID;Bezeichnung;Art\n1;\"Büro\";\"Sonstige\"\n\n"));
        QCOMPARE(readAll(d + "/Tanken20.txt"),
                 ansi("TankenID;FahrzeugID;Datum;Kilometerstand;Menge;Betrag;Vezavesatz;Vollgetankt;Treibstoffart\n"
                      "1;1;\"01.06.2020\";1500;40,25;55,50;19;1;\"Super\"\n\n"));
        QVERIFY(readAll(d + "/Fahrtenbuch-Felddokumentation-20-03-2019.pdf").startsWith("%PDF"));
        QVERIFY(!QFile::exists(d + "/EUR-Felddokumentation-2020-09-22.pdf"));

        const QList<IndexTable> index = readIndex(d + "/index.xml");
        QCOMPARE(index.size(), 10);
        const IndexTable& vehicles = index[2];
        QCOMPARE(vehicles.url, QStringLiteral("Fahrzeuge20.txt"));
        QCOMPARE(vehicles.columns.size(), 21);
        QCOMPARE(vehicles.columns[3], QStringLiteral(" Marke"));
        QCOMPARE(vehicles.types, QVector<QString>(21, "AlphaNumeric").toList());
    }

    void fabuEmptyYearAndShortSuffix()
    {
        GDPDUExportInfo job = makeJob(GDPDUExportInfo::KindFabu, base, 2009);
        job.m_Years[1].m_Year = 2009;
        for (int i = 1; i < job.m_Tables.size(); ++i)
            job.m_Tables[i].m_Selected = 0;
        QCOMPARE(writeGdpduIndexXml(&job), 1);
        QVERIFY(readAll(exportDir() + "/Fahrten9.txt").endsWith("LetzteAenderung\n;;;;;;;;;;;;;;;;;\n\n"));
    }

    void indexIsValidAndUsesRawDelimiters_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("EÜR") << int(GDPDUExportInfo::KindEur);
        QTest::newRow("Fahrtenbuch") << int(GDPDUExportInfo::KindFabu);
    }
    void indexIsValidAndUsesRawDelimiters()
    {
        QFETCH(int, kind);
        GDPDUExportInfo job = makeJob(kind, base, 2020);
        job.m_Years[1].m_Year = 2020;
        QVERIFY(writeGdpduIndexXml(&job) > 0);
        const QByteArray xml = readAll(exportDir() + "/index.xml");
        QVERIFY(xml.contains("<!DOCTYPE DataSet SYSTEM \"gdpdu-01-08-2002.dtd\">"));
        QVERIFY(xml.contains("<ColumnDelimiter>&#59;</ColumnDelimiter>"));
        QVERIFY(xml.contains("<RecordDelimiter>&#10;</RecordDelimiter>"));
        QVERIFY(!xml.contains("&amp;#"));
        QVERIFY(xml.contains("<Name>Datentraeger 1</Name>"));
        QVERIFY(xml.contains("<Range>\n"));
        QVERIFY(xml.contains("<From>2</From>"));
        if (QStandardPaths::findExecutable("xmllint").isEmpty())
            QSKIP("xmllint (libxml2-utils) is not installed");
        const QString errors = dtdErrors(exportDir());
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }

    void tablesReadBackWithIndexColumns_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("EÜR") << int(GDPDUExportInfo::KindEur);
        QTest::newRow("Fahrtenbuch") << int(GDPDUExportInfo::KindFabu);
    }
    void tablesReadBackWithIndexColumns()
    {
        QFETCH(int, kind);
        GDPDUExportInfo job = makeJob(kind, base, 2020);
        job.m_Years[1].m_Year = 2020;
        QVERIFY(writeGdpduIndexXml(&job) > 0);
        QHash<QString, QList<QStringList>> tables;
        for (const IndexTable& t : readIndex(exportDir() + "/index.xml")) {
            const QByteArray bytes = readAll(exportDir() + "/" + t.url);
            QVERIFY2(!bytes.isEmpty(), qPrintable(t.url));
            const QList<QStringList> rows = parseTable(bytes);
            QVERIFY(!rows.isEmpty());
            for (const QStringList& r : rows)
                QVERIFY2(r.size() == t.columns.size(), qPrintable(t.url + ": " + r.join('|')));
            tables.insert(t.url, rows);
        }
        if (kind == GDPDUExportInfo::KindEur) {
            QCOMPARE(tables["Buchungsliste20.txt"][0][4], QStringLiteral("Verkauf; Brötchen \"frisch\""));
            QCOMPARE(tables["Kontenplan20.txt"][3][1], QStringLiteral("Erlöse \"19%\""));
            QCOMPARE(tables["Kontenplan20.txt"][2][1], QStringLiteral("Wareneingang's"));
            QCOMPARE(tables["Firmenstammblatt20.txt"][0][1], QStringLiteral("Müller's \"Bäckerei\"; GmbH"));
            QCOMPARE(tables["SuSaliste20.txt"][1][1], QStringLiteral("Bank; Giro"));
        } else {
            const QStringList trip = tables["Fahrten20.txt"][0];
            QCOMPARE(trip[5], QStringLiteral("Bonn; Zentrum"));
            QCOMPARE(trip[7], QStringLiteral("Firma \"X\""));
            QCOMPARE(trip[8], QStringLiteral("Kunde besuchen"));
            QCOMPARE(tables["Fahrer20.txt"][0][3], QStringLiteral("Weg 1; Hinterhaus"));
            QCOMPARE(tables["Fahrzeuge20.txt"][0][2], QStringLiteral("Pkw"));
            QCOMPARE(tables["Fahrzeuge20.txt"][0][3], QStringLiteral("VW \"Golf\""));
            QCOMPARE(tables["Fahrzeuge20.txt"][0][16], QStringLiteral("geleast"));
        }
    }

    void overwriteQuestion_data()
    {
        QTest::addColumn<QString>("first");   // "Ja", "Nein" or "" (closed)
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("written");
        QTest::newRow("yes, remembered") << "Ja" << true << 1 << 3;
        QTest::newRow("no, remembered") << "Nein" << true << 1 << 0;
        QTest::newRow("yes, ask again") << "Ja" << false << 3 << 3;
        // A closed box is a no for that file, even after an earlier yes, and is not remembered.
        QTest::newRow("closed after yes") << "" << true << 3 << 0;
    }
    void overwriteQuestion()
    {
        QFETCH(QString, first);
        QFETCH(bool, ticked);
        QFETCH(int, questions);
        QFETCH(int, written);
        GDPDUExportInfo job = makeJob(GDPDUExportInfo::KindEur, base, 2020);
        for (int i = 3; i < job.m_Tables.size(); ++i)
            job.m_Tables[i].m_Selected = 0;
        QCOMPARE(writeGdpduIndexXml(&job), 3);
        eurTableFileWriter().overwriteExisting = true;   // an earlier yes
        for (const QString& f : {"Firmenstammblatt20.txt", "Kontenplan20.txt", "Buchungsliste20.txt"}) {
            QFile file(exportDir() + "/" + f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("alt");
        }
        testkit::InteractionScript script;
        if (first.isEmpty())
            script.answerCloseChecked(ticked);
        else
            script.answerButtonChecked(first, ticked);
        // Further questions, when asked, are closed too (or answered like the first).
        for (int i = 1; i < 3; ++i) {
            if (first == "Ja")
                script.answerButton("Ja");
            else
                script.answerClose();
        }
        GDPDUExportInfo again = makeJob(GDPDUExportInfo::KindEur, base, 2020);
        for (int i = 3; i < again.m_Tables.size(); ++i)
            again.m_Tables[i].m_Selected = 0;
        QCOMPARE(writeGdpduIndexXml(&again), written);
        QCOMPARE(script.asked().size(), questions);
        QCOMPARE(script.asked()[0].title, QStringLiteral("Vorhandene Dateien überschreiben"));
        QCOMPARE(script.asked()[0].text,
                 QStringLiteral("Möchten Sie die vorhandene Export-Datei \"Firmenstammblatt20.txt\" überschreiben?"));
        QCOMPARE(script.asked()[0].checkboxText, QStringLiteral("Auswahl für weitere Dateien merken?"));
        QCOMPARE(readAll(exportDir() + "/Kontenplan20.txt") == "alt", written == 0);
    }

    void unwritableTargetFolder()
    {
        QFile blocker(exportDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));   // a file where the export folder belongs
        blocker.close();
        GDPDUExportInfo job = makeJob(GDPDUExportInfo::KindEur, base, 2020);
        QCOMPARE(writeGdpduIndexXml(&job), -1);
        QCOMPARE(job.m_Errors.size(), 1);
        QVERIFY(job.m_Errors[0].contains("konnte nicht angelegt werden"));
    }

    void tableThatCannotBeWrittenIsNotDescribed()
    {
        QVERIFY(QDir().mkpath(exportDir() + "/Kontenplan20.txt"));   // a folder in the file's place
        testkit::InteractionScript script;
        script.answerButton("Ja");
        GDPDUExportInfo job = makeJob(GDPDUExportInfo::KindEur, base, 2020);
        QCOMPARE(writeGdpduIndexXml(&job), 5);
        QCOMPARE(job.m_Errors.size(), 1);
        QStringList urls;
        for (const IndexTable& t : readIndex(exportDir() + "/index.xml"))
            urls << t.url;
        QCOMPARE(urls.size(), 5);
        QVERIFY(!urls.contains("Kontenplan20.txt"));
    }

    void fullDisk_data()
    {
        QTest::addColumn<qint64>("freeBytes");
        for (qint64 b : {0, 300, 1200, 3000, 8000, 11000, 14000, 18000, 30000})
            QTest::newRow(qPrintable(QString::number(b))) << b;
    }
    void fullDisk()
    {
        QFETCH(qint64, freeBytes);
        // An index of an earlier export is there; it must not survive a failed export.
        {
            GDPDUExportInfo earlier = makeJob(GDPDUExportInfo::KindEur, base, 2020);
            QCOMPARE(writeGdpduIndexXml(&earlier), 6);
            for (const QString& f : QDir(exportDir()).entryList(QDir::Files))
                QFile::remove(exportDir() + "/" + f);
            QFile::copy(":/gdpdu/GDPDU_01082002_DTD", exportDir() + "/index.xml");
        }
        QOR::FileSystemHelper::setSimulatedFreeSpace(freeBytes);
        GDPDUExportInfo job = makeJob(GDPDUExportInfo::KindEur, base, 2020);
        const int result = writeGdpduIndexXml(&job);
        QOR::FileSystemHelper::setSimulatedFreeSpace(-1);
        QVERIFY(!job.m_Errors.isEmpty());
        QCOMPARE(result, -1);
        QVERIFY(job.m_Errors.join(' ').contains("nicht genügend Speicherplatz"));
        if (QFile::exists(exportDir() + "/index.xml")) {
            const QList<IndexTable> index = readIndex(exportDir() + "/index.xml");
            QVERIFY(!index.isEmpty());
            for (const IndexTable& t : index)
                QVERIFY2(QFile::exists(exportDir() + "/" + t.url), qPrintable(t.url));
            QVERIFY(QFile::exists(exportDir() + "/gdpdu-01-08-2002.dtd"));
        }
    }

    void typeElements_data()
    {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("types");
        QTest::addColumn<QString>("firstColumn");
        QTest::newRow("numeric") << "A" << "Numeric" << "<Name>A</Name><Description>A</Description><Numeric/>";
        QTest::newRow("accuracy") << "A" << "Numeric>Accuracy:2"
                                  << "<Description>A</Description><Numeric><Accuracy>2</Accuracy></Numeric>";
        QTest::newRow("date") << "A" << "Date" << "<Date><Format>DD.MM.YYYY</Format></Date>";
        QTest::newRow("date, empty format") << "A" << "Date>Format" << "<Date><Format>DD.MM.YYYY</Format></Date>";
        QTest::newRow("maxlength") << "A" << "AlphaNumeric+MaxLength:40" << "<AlphaNumeric/><MaxLength>40</MaxLength>";
        QTest::newRow("maxlength default") << "A" << "AlphaNumeric+MaxLength"
                                           << "<AlphaNumeric/><MaxLength>255</MaxLength>";
        QTest::newRow("fewer types") << "A;B" << "Numeric" << "<Description>A</Description><AlphaNumeric/>";
        QTest::newRow("unknown tag") << "A" << "Text" << "<Description>A</Description></VariableColumn>";
        QTest::newRow("blank before tag") << "A" << " Numeric" << "<Description>A</Description></VariableColumn>";
    }
    void typeElements()
    {
        QFETCH(QString, names);
        QFETCH(QString, types);
        QFETCH(QString, firstColumn);
        rsDomDocumentExportTree tree;
        QDomElement vl = tree.createVariableLength(names, types);
        QString xml;
        QTextStream s(&xml);
        vl.firstChildElement("VariableColumn").save(s, -1);
        QVERIFY2(xml.contains(firstColumn), qPrintable(xml));
    }
};

QTEST_MAIN(TstGdpduExport)
#include "tst_gdpduexport.moc"
