// The CSV reader: fields, quotes over separators and line breaks, the encodings it takes, and
// the refusal of a quote that no line closes.
#include "kcore20/text/csvreader.h"
#include "kcore20/text/csvcell.h"
#include <QTemporaryDir>
#include <QFile>
#include <QtTest>

class TestCsvReader : public QObject
{
    Q_OBJECT

private slots:
    // A text cell a spreadsheet would run as a formula keeps its text behind an apostrophe; quoting
    // still holds separators and quotes, and the reader gets the text back.
    void textCellsAreNoFormulas_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plain") << "Stadtwerke" << "Stadtwerke";
        QTest::newRow("formula") << "=HYPERLINK(\"http://x\")" << "\"'=HYPERLINK(\"\"http://x\"\")\"";
        QTest::newRow("plus command") << "+cmd|' /C calc'!A0" << "'+cmd|' /C calc'!A0";
        QTest::newRow("minus") << "-2+3" << "'-2+3";
        QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)";
        QTest::newRow("tab") << "\t=1" << "'\t=1";
        QTest::newRow("carriage return") << "\r=1" << "\"'\r=1\"";
        QTest::newRow("separator inside") << "Strom; Januar" << "\"Strom; Januar\"";
        QTest::newRow("formula sign later") << "Miete = 500" << "Miete = 500";
    }
    void textCellsAreNoFormulas()
    {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        QCOMPARE(csvTextCell(text), cell);
        QStringList back;
        QVERIFY(csvReader::splitRecord(cell, back));
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first(), text.at(0) == '=' || text.at(0) == '+' || text.at(0) == '-' || text.at(0) == '@' || text.at(0) == '\t'
                                       || text.at(0) == '\r'
                                   ? "'" + text
                                   : text);
    }
    void records_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("records");   // fields joined by "|", with the line "@n"
        QTest::addColumn<QString>("error");
        QTest::newRow("plain") << QByteArray("a;b;c\r\n1;;3\r\n\r\n") << QStringList{"a|b|c@1", "1||3@2"} << "";
        QTest::newRow("quotes") << QByteArray("\"x;y\";\"sagte \"\"ja\"\"\"\n") << QStringList{"x;y|sagte \"ja\"@1"} << "";
        QTest::newRow("line break in a field") << QByteArray("\"erste\nzweite\";2\nnext;3\n")
                                               << QStringList{"erste\nzweite|2@1", "next|3@3"} << "";
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFK\xC3\xA4se;1\n") << QStringList{"Käse|1@1"} << "";
        QTest::newRow("Windows-1252") << QByteArray("M\xFCller;\x80\n") << QStringList{"Müller|€@1"} << "";
        QTest::newRow("unclosed quote") << QByteArray("a;b\n\"offen;1\nweiter\n") << QStringList{"a|b@1"}
                                        << "Zeile 2: Ein Anführungszeichen wird nicht geschlossen.";
    }
    void records()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, records);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QFile f(dir.filePath("t.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        csvReader reader{QString()};
        QVERIFY(reader.open(f.fileName()));
        QStringList got;
        QStringList fields;
        while (reader.readRecord(fields))
            got << fields.join('|') + '@' + QString::number(reader.lineNumber());
        QCOMPARE(got, records);
        QCOMPARE(reader.errorString(), error);
        QVERIFY(reader.atEnd());
    }

    void missingFile()
    {
        csvReader reader{QStringLiteral("/gibt/es/nicht.csv")};
        QVERIFY(!reader.open());
        QCOMPARE(reader.errorString(), QStringLiteral("Die Datei /gibt/es/nicht.csv kann nicht gelesen werden."));
        QStringList fields;
        QVERIFY(!reader.readRecord(fields));
    }
};

QTEST_MAIN(TestCsvReader)
#include "tst_csvreader.moc"
