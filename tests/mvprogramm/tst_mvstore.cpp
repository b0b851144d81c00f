// The client-management program's client database: made private, in the layout the tax
// program reads, bad input refused with a German reason, a damaged file refused whole.
#include "mvstore.h"
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {
int modeOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A plain SQLite file made outside the store.
void writeForeignDatabase(const QString& path, const QStringList& statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString& s : statements)
            QVERIFY2(q.exec(s), qPrintable(s));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
}
} // namespace

class TestMvStore : public QObject
{
    Q_OBJECT

private slots:
    // A new store: folder 700, file 600, the four tables the tax program reads.
    void freshStore()
    {
        QTemporaryDir tmp;
        const QString folder = tmp.filePath(QStringLiteral("Mandanten"));
        MvStore store;
        QVERIFY2(store.open(folder), qPrintable(store.error()));
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(store.databasePath()), 0600);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(store.databasePath());
        QVERIFY(db.open());
        for (const char* table : {"Mandanten", "PersData", "FallAngaben", "MandantenFelder"})
            QVERIFY2(!db.record(QLatin1String(table)).isEmpty(), table);
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM MandantenFelder WHERE dlgname = 'Aa0001_' AND dbfeldname = 'Nachname'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        db.close();
    }

    // A client and a case round-trip; a value that looks like SQL is only a value.
    void clientAndCase()
    {
        QTemporaryDir tmp;
        MvStore store;
        QVERIFY(store.open(tmp.path()));
        const QString sly = QStringLiteral("O'Neil'); DROP TABLE PersData; --");
        const int nr = store.saveClient(0, {{"Nachname", sly}, {"Vorname", "Max"}, {"Geburtsdatum", "01.02.1970"}, {"IBAN", "DE02120300000000202051"}});
        QCOMPARE(nr, 1);
        QCOMPARE(store.client(nr).value("Nachname"), sly);
        QCOMPARE(store.saveClient(0, {{"Nachname", "Zweite"}}), 2);
        QCOMPARE(store.clients().size(), 2);
        const int fall = store.addCase(nr, "Einkommensteuer 2019", 2019);
        QCOMPARE(fall, 1);
        QVERIFY(store.saveCaseValues(nr, fall, {{"DatumUnterlagen", "01.03.2020"}, {"Notizen", "Belege fehlen"}}));
        MvStore::Case c;
        QVERIFY(store.caseOf(nr, fall, &c));
        QCOMPARE(c.values.value("DatumUnterlagen"), QStringLiteral("2020-03-01"));
        QCOMPARE(c.values.value("Notizen"), QStringLiteral("Belege fehlen"));
        QVERIFY(c.datei.startsWith(tmp.path()));
        QVERIFY(c.datei.endsWith(QLatin1String(".tl20")));
        QVERIFY(store.markSaved(nr, fall, "17.12.2026 10:00"));
        QVERIFY(store.caseOf(nr, fall, &c));
        QCOMPARE(c.gespeichert, QStringLiteral("17.12.2026 10:00"));
        QCOMPARE(store.addCase(99, "Fehlt", 2019), 0);
        QVERIFY(store.error().contains(QStringLiteral("existiert nicht")));
    }

    // Bad input: a German reason, and the stored client stays as it was.
    void badInput_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no date") << "Geburtsdatum" << "31.02.1970" << "kein Datum";
        QTest::newRow("short tax id") << "IdNr" << "1234" << "elf Ziffern";
        QTest::newRow("postcode") << "Postleitzahl" << "1234" << "fünf Ziffern";
        QTest::newRow("iban") << "IBAN" << "12345" << "keine IBAN";
        QTest::newRow("unknown column") << "Nachname = 'x' --" << "x" << "gibt es nicht";
    }
    void badInput()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        QTemporaryDir tmp;
        MvStore store;
        QVERIFY(store.open(tmp.path()));
        const int nr = store.saveClient(0, {{"Nachname", "Neumann"}, {"Postleitzahl", "10115"}});
        QVERIFY(nr);
        QCOMPARE(store.saveClient(nr, {{"Nachname", "Anders"}, {column, value}}), 0);
        QVERIFY2(store.error().contains(reason), qPrintable(store.error()));
        QCOMPARE(store.client(nr).value("Nachname"), QStringLiteral("Neumann"));
        QVERIFY(!store.saveCaseValues(nr, 1, {{"DatumFrist", "2020-07-31"}}));
    }

    // A damaged file, or one of another layout, is refused whole and left as it was.
    // Two copies of the program on one database: each writes only what its user changed, so
    // neither loses the other's change; a field both changed is refused to the later one, which
    // keeps the earlier value and names the field.
    void twoCopiesShareTheDatabase()
    {
        QTemporaryDir tmp;
        MvStore first, second;
        QVERIFY(first.open(tmp.path()));
        QVERIFY(second.open(tmp.path()));
        const int nr = first.saveClient(0, {{"Nachname", "Neumann"}, {"Telefon", "030 1"}, {"Wohnort", "Berlin"}});
        QCOMPARE(nr, 1);
        const QMap<QString, QString> seenByFirst = first.client(nr);
        QMap<QString, QString> formOfSecond = second.client(nr);
        const QMap<QString, QString> seenBySecond = formOfSecond;

        QMap<QString, QString> formOfFirst = seenByFirst;
        formOfFirst["Telefon"] = "030 2";
        QCOMPARE(first.saveClient(nr, formOfFirst, &seenByFirst), nr);
        formOfSecond["Nachname"] = "Neumann-Berg";
        QCOMPARE(second.saveClient(nr, formOfSecond, &seenBySecond), nr);
        QMap<QString, QString> stored = first.client(nr);
        QCOMPARE(stored.value("Telefon"), QStringLiteral("030 2"));
        QCOMPARE(stored.value("Nachname"), QStringLiteral("Neumann-Berg"));
        QCOMPARE(stored.value("Wohnort"), QStringLiteral("Berlin"));

        formOfSecond["Telefon"] = "030 3";
        QCOMPARE(second.saveClient(nr, formOfSecond, &seenBySecond), 0);
        QVERIFY2(second.error().contains("inzwischen in einer anderen Mandantenverwaltung geändert (Telefon)"),
                 qPrintable(second.error()));
        stored = first.client(nr);
        QCOMPARE(stored.value("Telefon"), QStringLiteral("030 2"));
        QCOMPARE(stored.value("Nachname"), QStringLiteral("Neumann-Berg"));
    }

    void damagedRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("not a database") << 0;
        QTest::newRow("cut short") << 1;
        QTest::newRow("other tables") << 2;
        QTest::newRow("column missing") << 3;
    }
    void damagedRefused()
    {
        QFETCH(int, kind);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("Mandanten.sqlite"));
        if (kind == 0) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        } else if (kind == 1) {
            {
                MvStore good;
                QVERIFY(good.open(tmp.path()));
                for (int i = 0; i < 200; ++i)
                    good.saveClient(0, {{"Nachname", QString(200, QLatin1Char('a' + i % 26))}});
            }
            const QByteArray whole = fileBytes(path);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(whole.left(whole.size() / 2));
        } else if (kind == 2) {
            writeForeignDatabase(path, {QStringLiteral("CREATE TABLE Kunden (Nr INTEGER, Name TEXT)")});
        } else {
            writeForeignDatabase(path, {QStringLiteral("CREATE TABLE Mandanten (MandantNr INTEGER, Nummer TEXT, Angelegt TEXT)"),
                                        QStringLiteral("CREATE TABLE PersData (MandantNr INTEGER, Nachname TEXT)"),
                                        QStringLiteral("CREATE TABLE FallAngaben (MandantNr INTEGER, FallNr INTEGER)"),
                                        QStringLiteral("CREATE TABLE MandantenFelder (dlgname TEXT)")});
        }
        const QByteArray before = fileBytes(path);
        MvStore store;
        QVERIFY(!store.open(tmp.path()));
        QVERIFY(!store.isOpen());
        QVERIFY2(store.error().contains(QStringLiteral("beschädigt")), qPrintable(store.error()));
        QVERIFY(store.error().contains(QStringLiteral("nicht geöffnet")));
        QCOMPARE(fileBytes(path), before);
        QVERIFY(store.clients().isEmpty());
    }
};

QTEST_MAIN(TestMvStore)
#include "tst_mvstore.moc"
