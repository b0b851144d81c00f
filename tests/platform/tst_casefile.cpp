#include "kcore20/dateifabrik.h"
#include "kcore20/globalinst.h"
#include "kcore20/project.h"
#include "kcore20/projektindex.h"
#include "kcore20/rsdatasource.h"
#include "kcore20/rslastprojectlist.h"
#include "kcore20/rsoptionsdict.h"
#include "kcore20/vezave.h"
#include "kgui20/lockfile.h"
#include "testkit/testkit.h"
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSysInfo>
#include <QtTest>
#include <unistd.h>

namespace {
void fillCase(const ProjektIndex& idx)
{
    Vezave* v = GetVezavePtrGlobal(idx);
    v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Erika"));
    v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Geburtsdatum", DatenTyp(zDate(1964, 8, 12)));
    v->setValueAt("Ad_[M]\\Sks0001_\\betrag", DatenTyp(EuroType::fromString("-1.234,56")));
    v->setValueAt("Losst_[M]\\Bds003_[1](2)\\anzahl", DatenTyp(3.25));
    v->setValueAt("Losst_[M]\\Bds003_[1](2)\\ja", DatenTyp::fromBool(true));
    v->GetDB("Ad_[M]\\Ad0031_[2]")->setEditingStatus(5);
    idx.fileProperties()->setData("AbgabeAbgabeliste", QStringList{"a", "b"});
    idx.fileProperties()->setData("Musterfall", 0);
}

void writeLock(const QString& casePath, qint64 pid, const QString& host)
{
    QFile f(LockFile::lockPath(casePath));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("{\"user\":\"x\",\"host\":\"%1\",\"pid\":%2,\"time\":\"2020-01-01T00:00:00\"}").arg(host).arg(pid).toUtf8());
}
} // namespace

class TstCaseFile : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        ProjektIndex::resetAll();
        QOR::Project::setCurrentModi(0x1);
        DateiFabrik::setHeaderOverride({});
        DateiFabrik::setSaveInterruptHook(nullptr);
    }
    void cleanup() { m_home.reset(); }

    void roundTripKeepsEveryValue()
    {
        const ProjektIndex idx = ProjektIndex::activeIndex();
        fillCase(idx);
        const QString path = m_home->path() + "/fall.tl20";
        QCOMPARE(DateiFabrik::save(path, idx), DB_ERROR(0));
        QCOMPARE(idx.fileName(), path);
        const ProjektIndex other = ProjektIndex::neu();
        QCOMPARE(DateiFabrik::load(path, other, VORJAHRESDATEN_NEIN, nullptr, 0), DB_ERROR(0));
        Vezave* a = GetVezavePtrGlobal(idx);
        Vezave* b = GetVezavePtrGlobal(other);
        QCOMPARE(b->countVariables(), a->countVariables());
        for (const char* p : {"Aa_[M]\\Aa0001_\\aa1_Vorname", "Aa_[M]\\Aa0001_\\aa1_Geburtsdatum", "Ad_[M]\\Sks0001_\\betrag",
                              "Losst_[M]\\Bds003_[1](2)\\anzahl", "Losst_[M]\\Bds003_[1](2)\\ja"})
            QCOMPARE(b->value(p), a->value(p));
        QCOMPARE(b->GetDB("Ad_[M]\\Ad0031_[2]")->getEditingStatus(), 5);
        QCOMPARE(other.fileProperties()->getData("AbgabeAbgabeliste").toStringList(), QStringList({"a", "b"}));
        QCOMPARE(b->SichernNoetig(), 0);
        const DateiFabrik::TellumarProjectInfo header(path);
        QCOMPARE(header.getProgramInfoPtr()->getVorname(), QStringLiteral("Erika"));
        QCOMPARE(header.getModiToLoadWith(), 0x1ul);
        QVERIFY(header.isCurrentVersion());
    }

    void passwordIsKeptAsVerifierOnly()
    {
        const ProjektIndex idx = ProjektIndex::activeIndex();
        idx.fileProperties()->setData("FallPasswort", "geheim123");
        const QString path = m_home->path() + "/pw.tl20";
        QCOMPARE(DateiFabrik::save(path, idx), DB_ERROR(0));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("geheim123"));
        const DateiFabrik::TellumarProjectInfo header(path);
        QVERIFY(header.hasPassword());
        QVERIFY(header.checkPassword("geheim123"));
        QVERIFY(!header.checkPassword("falsch"));
    }

    void headerErrors_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("vorjahr");
        QTest::addColumn<int>("code");
        QTest::newRow("missing") << "missing" << 0 << -1;
        QTest::newRow("folder") << "folder" << 0 << -2;
        QTest::newRow("damaged") << "damaged" << 0 << -3;
        QTest::newRow("other sqlite") << "foreign" << 0 << -3;
        QTest::newRow("next year") << "year+1" << 0 << -5;
        QTest::newRow("previous year") << "year-1" << 0 << -6;
        QTest::newRow("previous year as source") << "year-1" << 1 << 0;
        QTest::newRow("current year as source") << "ok" << 1 << -8;
        QTest::newRow("other mode") << "mode" << 0 << -7;
        QTest::newRow("newer build") << "minor" << 0 << -11;
        QTest::newRow("newer data") << "major" << 0 << -12;
        QTest::newRow("test build") << "test" << 0 << -16;
        QTest::newRow("other edition") << "edition" << 0 << -17;
        QTest::newRow("eur program") << "eur" << 0 << -20;
        QTest::newRow("eur other year") << "eur-1" << 0 << -28;
        QTest::newRow("fine") << "ok" << 0 << 0;
    }
    void headerErrors()
    {
        QFETCH(QString, kind);
        QFETCH(int, vorjahr);
        QFETCH(int, code);
        const QString path = m_home->path() + "/h.tl20";
        const QMap<QString, QVariantMap> overrides{
            {"year+1", {{"programYear", 2021}}}, {"year-1", {{"programYear", 2019}}}, {"mode", {{"programMode", 0x200}}},
            {"minor", {{"dataMinor", 9}}}, {"major", {{"dataMajor", 21}}}, {"test", {{"testBuild", 1}}},
            {"edition", {{"programId", "KQ_STD"}}}, {"eur", {{"programId", "KQ_EUR"}}},
            {"eur-1", {{"programId", "KQ_EUR"}, {"programYear", 2019}}}, {"ok", {}}};
        if (kind == "folder") {
            QDir().mkpath(path);
        } else if (kind == "damaged") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("SQLite format 3\0garbage garbage garbage", 40);
        } else if (kind == "foreign") {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            rsDataSource ds(&db);
            QVERIFY(ds.exec("CREATE TABLE t (x)"));
            QVERIFY(ds.exec("INSERT INTO t VALUES (?)", {"'); DROP TABLE t; --"}));
            QVERIFY(ds.exec("SELECT x FROM t WHERE x = ?", {"'); DROP TABLE t; --"}) && ds.next());
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("foreign");
        } else if (kind != "missing") {
            DateiFabrik::setHeaderOverride(overrides.value(kind));
            QCOMPARE(DateiFabrik::save(path, ProjektIndex::activeIndex()), DB_ERROR(0));
            DateiFabrik::setHeaderOverride({});
        }
        QCOMPARE(DateiFabrik::TellumarProjectInfo(path).getErrorValue(vorjahr), code);
        QVERIFY(!DateiFabrik::errorText(code).isEmpty() || code == 0);
        // A refused load leaves the open case as it was.
        const ProjektIndex idx = ProjektIndex::activeIndex();
        GetVezavePtrGlobal(idx)->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Bleibt"));
        const DB_ERROR res = DateiFabrik::load(path, idx, VORJAHRESDATEN(vorjahr), nullptr, 0);
        if (code != 0 && code != -11) {
            QCOMPARE(res, code);
            QCOMPARE(GetVezavePtrGlobal(idx)->value("Aa_[M]\\Aa0001_\\aa1_Vorname").getText(), QStringLiteral("Bleibt"));
        }
    }

    void interruptedSaveKeepsPreviousFile()
    {
        const ProjektIndex idx = ProjektIndex::activeIndex();
        Vezave* v = GetVezavePtrGlobal(idx);
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Alt"));
        const QString path = m_home->path() + "/crash.tl20";
        QCOMPARE(DateiFabrik::save(path, idx), DB_ERROR(0));
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Neu"));
        QString written;
        DateiFabrik::setSaveInterruptHook([&](const QString& f) {
            written = f;
            return false;
        });
        QCOMPARE(DateiFabrik::save(path, idx), DB_ERROR(DateiFabrik::WriteInterrupted));
        DateiFabrik::setSaveInterruptHook(nullptr);
        QVERIFY(QFile::exists(written));
        QCOMPARE(QFileInfo(written).absolutePath(), QFileInfo(path).absolutePath());   // beside the target
        const ProjektIndex other = ProjektIndex::neu();
        QCOMPARE(DateiFabrik::load(path, other, VORJAHRESDATEN_NEIN, nullptr, 0), DB_ERROR(0));
        QCOMPARE(GetVezavePtrGlobal(other)->value("Aa_[M]\\Aa0001_\\aa1_Vorname").getText(), QStringLiteral("Alt"));
        // The next save replaces the file whole.
        QCOMPARE(DateiFabrik::save(path, idx), DB_ERROR(0));
        QVERIFY(!QFile::exists(written));
        QCOMPARE(DateiFabrik::load(path, other, VORJAHRESDATEN_NEIN, nullptr, 0), DB_ERROR(0));
        QCOMPARE(GetVezavePtrGlobal(other)->value("Aa_[M]\\Aa0001_\\aa1_Vorname").getText(), QStringLiteral("Neu"));
    }

    void saveRefusesMissingFolder()
    {
        QCOMPARE(DateiFabrik::save(m_home->path() + "/nicht/da.tl20", ProjektIndex::activeIndex()),
                 DB_ERROR(DateiFabrik::WriteFolderMissing));
    }

    void lockFileOwners()
    {
        const QString path = m_home->path() + "/lock.tl20";
        QVERIFY(!LockFile::isLocked(path));
        QVERIFY(LockFile::lockFile(path));
        QVERIFY(QFile::exists(path + ".lck"));
        QVERIFY(!LockFile::isLocked(path));   // our own lock
        LockFile::Owner o;
        QVERIFY(LockFile::readOwner(path, o));
        QCOMPARE(o.pid, qint64(QCoreApplication::applicationPid()));
        QCOMPARE(o.host, QSysInfo::machineHostName());
        LockFile::cleanUpLockFile();
        QVERIFY(!QFile::exists(path + ".lck"));

        // Another running instance on this host.
        QProcess other;
        other.start("sleep", {"30"});
        QVERIFY(other.waitForStarted());
        writeLock(path, other.processId(), QSysInfo::machineHostName());
        QVERIFY(LockFile::isLocked(path));
        other.kill();
        other.waitForFinished();
        // Its process is gone: the lock is stale and removed.
        QVERIFY(!LockFile::isLocked(path));
        QVERIFY(!QFile::exists(path + ".lck"));
        // A lock from another host cannot be checked and holds.
        writeLock(path, 1, "anderer-rechner");
        QVERIFY(LockFile::isLocked(path));
        // Releasing our lock never removes another program's lock.
        QVERIFY(LockFile::lockFile(m_home->path() + "/mine.tl20"));
        QFile::remove(m_home->path() + "/mine.tl20.lck");
        writeLock(m_home->path() + "/mine.tl20", 1, "anderer-rechner");
        LockFile::cleanUpLockFile();
        QVERIFY(QFile::exists(m_home->path() + "/mine.tl20.lck"));
    }

    void recentFilesNewestFirst()
    {
        rsLastProjectList::reload();
        rsLastProjectList* l = rsLastProjectList::instance();
        QVERIFY(l->add(m_home->path() + "/a.tl20", 1));
        QVERIFY(l->add(m_home->path() + "/b.tl20", 1));
        QVERIFY(l->add(m_home->path() + "/a.tl20", 1));
        QCOMPARE(l->entries().size(), 2);
        QCOMPARE(l->path(1), m_home->path() + "/a.tl20");
        rsLastProjectList::reload();
        QCOMPARE(rsLastProjectList::instance()->path(2), m_home->path() + "/b.tl20");
        QCOMPARE(rsLastProjectList::pathHash(m_home->path() + "/A.tl20"), rsLastProjectList::pathHash(m_home->path() + "/a.tl20"));
        rsLastProjectList::reload();
    }
};

QTEST_GUILESS_MAIN(TstCaseFile)
#include "tst_casefile.moc"
