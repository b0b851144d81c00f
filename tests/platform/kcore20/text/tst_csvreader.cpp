// The CSV reader: fields, quotes over separators and line breaks, the encodings it takes, and
// the refusal of a quote that no line closes.
#include "kcore20/text/csvreader.h"
#include <QTemporaryDir>
#include <QFile>
#include <QtTest>

class TestCsvReader : public QObject
{
    Q_OBJECT

private slots:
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
