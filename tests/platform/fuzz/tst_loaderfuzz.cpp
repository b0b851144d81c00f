// Damaged inputs against the loaders: case files (byte damage and damaged rows), the recent-file
// list and the local cloud's records. Built with AddressSanitizer and UBSan, so any memory fault
// or undefined behaviour ends the test. Each input must load whole or be refused with a message.
#include "kcore20/bookings/boxitem.h"
#include "kcore20/cloud/cloudfile.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/casefile/rslastprojectlist.h"
#include "kcore20/options/rsoptionsdict.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/venoini.h"
#include "kcore20/data/vezave.h"
#include "qorplatformapi512/folders.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A value no damaged row can reach: the loaded files have no such element.
const char* const Marker = "Zz_[M]\\Zz0001_\\marke";

int rounds() { return qMax(1, qEnvironmentVariableIntValue("TELLUMAR_FUZZ_ROUNDS")); }

quint32 seed()
{
    bool ok = false;
    const quint32 s = qEnvironmentVariable("TELLUMAR_FUZZ_SEED").toUInt(&ok);
    return ok ? s : 20201231u;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

// Byte damage: cut, flipped bits, overwritten or swapped blocks, inserted text.
class Mutator
{
public:
    explicit Mutator(quint32 seed) : m_rng(seed) {}
    int below(int n) { return n <= 0 ? 0 : int(m_rng.bounded(quint32(n))); }

    QByteArray mutate(QByteArray b, int block, const QList<QByteArray>& snippets)
    {
        const int steps = 1 + below(3);
        for (int s = 0; s < steps && !b.isEmpty(); ++s) {
            switch (below(6)) {
            case 0:
                b.truncate(below(b.size()));
                break;
            case 1:
                for (int i = 1 + below(8); i > 0; --i) {
                    const int at = below(b.size());
                    b[at] = char(b[at] ^ (1 << below(8)));
                }
                break;
            case 2: {   // a block overwritten with zeros, one byte value or noise
                const int at = below(b.size() / block + 1) * block;
                const int kind = below(3);
                for (int i = at; i < qMin(b.size(), at + block); ++i)
                    b[i] = kind == 0 ? '\0' : kind == 1 ? '\x5a' : char(below(256));
                break;
            }
            case 3: {
                const int n = b.size() / block;
                if (n >= 2) {
                    const int x = below(n), y = below(n);
                    const QByteArray bx = b.mid(x * block, block);
                    b.replace(x * block, block, b.mid(y * block, block));
                    b.replace(y * block, block, bx);
                }
                break;
            }
            case 4:
                b.insert(below(b.size()), snippets.value(below(snippets.size())));
                break;
            default: {
                const int at = below(b.size()), len = below(64);
                b.remove(at, len);
                break;
            }
            }
        }
        return b;
    }

private:
    QRandomGenerator m_rng;
};

} // namespace

class TstLoaderFuzz : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    Mutator m_mut{seed()};
    QString file(const QString& name) const { return m_dir.path() + '/' + name; }

    // Damaged rows made with SQL on a copy of a sound case.
    void damageRows(const QString& path)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fuzz");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            q.exec("PRAGMA journal_mode=MEMORY");
            q.exec("PRAGMA synchronous=OFF");
            db.transaction();
            const QStringList junk{"", "abc", "-9223372036854775808", "9223372036854775807", "1e400", "nan", "[", "[1,2]",
                                   "[\"x\"]", "{}", "2020-02-30", "0", "1", "-1", QString(5000, 'x')};
            const QStringList tables{"elements", "variables", "fileproperties", "header"};
            const QStringList keys{"programId", "programYear", "programMode", "dataMajor", "dataMinor", "persons", "passwordVerifier"};
            const QString last = "(SELECT max(id) FROM elements)";
            for (int steps = 1 + m_mut.below(3); steps > 0; --steps) {
                const int a = 1 + m_mut.below(12), b = m_mut.below(14) - 1, t = m_mut.below(10) - 2;
                const QString j = junk.value(m_mut.below(junk.size()));
                const QString table = tables.value(m_mut.below(tables.size()));
                QStringList st;
                switch (m_mut.below(16)) {
                case 0: st << QString("INSERT INTO elements SELECT %1 + 1, parent, name, marker, idx, cnt, status, flags FROM elements "
                                      "WHERE id = %2").arg(last).arg(a); break;
                case 1: st << QString("UPDATE elements SET parent = %1 WHERE id = %2").arg(b).arg(a); break;
                case 2: st << QString("UPDATE elements SET id = %1 WHERE id = %2").arg(b).arg(a); break;
                case 3: st << QString("DELETE FROM elements WHERE id = %1").arg(a); break;
                case 4: st << QString("UPDATE variables SET type = %1 WHERE rowid = %2").arg(t).arg(a); break;
                case 5: st << QString("UPDATE variables SET declared = %1 WHERE rowid = %2").arg(t).arg(a); break;
                case 6: st << QString("UPDATE variables SET value = '%1' WHERE rowid = %2").arg(j).arg(a); break;
                case 7: st << QString("UPDATE variables SET element = %1 WHERE rowid = %2").arg(b).arg(a); break;
                case 8: st << QString("DROP TABLE %1").arg(table); break;
                case 9: st << QString("ALTER TABLE %1 ADD COLUMN extra TEXT").arg(table); break;
                case 10: st << QString("UPDATE header SET value = '%1' WHERE key = '%2'").arg(j, keys.value(m_mut.below(keys.size()))); break;
                case 11: st << QString("UPDATE fileproperties SET value = '%1'").arg(j); break;
                case 12: st << QString("UPDATE elements SET %1 = '%2' WHERE id = %3")
                                   .arg(QStringList{"idx", "cnt", "status", "flags", "name", "marker"}.value(m_mut.below(6)), j)
                                   .arg(a); break;
                case 13: st << QString("PRAGMA application_id = %1").arg(t); break;
                case 14:
                    for (int d = 1 + m_mut.below(2 * DateiFabrik::MaxElementDepth); d > 0; --d)
                        st << QString("INSERT INTO elements VALUES (%1 + 1, %1, 'Tief', '', 0, 0, 0, 0)").arg(last);
                    break;
                default:   // a second row of the same variable once the key is gone
                    st << "CREATE TABLE v2 AS SELECT * FROM variables" << "INSERT INTO v2 SELECT * FROM variables LIMIT 1"
                       << "DROP TABLE variables" << "ALTER TABLE v2 RENAME TO variables";
                    break;
                }
                for (const QString& s : st)
                    q.exec(s);   // a statement the damaged file cannot take is damage of its own
            }
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase("fuzz");
    }

    // Loads the file into a slot that holds a marked case; checks the outcome.
    void checkLoad(const QString& path, const ProjektIndex& slot)
    {
        GetVezavePtrGlobal(slot)->setValueAt(Marker, DatenTyp("Bleibt"));
        const int before = GetVezavePtrGlobal(slot)->countVariables();
        const DB_ERROR res = DateiFabrik::load(path, slot, VORJAHRESDATEN_NEIN, nullptr, 0);
        if (res == DateiFabrik::Ok || res == DateiFabrik::NewerBuild) {
            // Loaded whole: it saves and reads back alike.
            const int count = GetVezavePtrGlobal(slot)->countVariables();
            QCOMPARE(DateiFabrik::save(file("wieder.tl20"), slot, false), DB_ERROR(0));
            QCOMPARE(DateiFabrik::load(file("wieder.tl20"), slot, VORJAHRESDATEN_NEIN, nullptr, 0), DB_ERROR(0));
            QCOMPARE(GetVezavePtrGlobal(slot)->countVariables(), count);
        } else {
            QVERIFY2(res < 0 && !DateiFabrik::errorText(res).isEmpty(), qPrintable(QString::number(res)));
            QCOMPARE(GetVezavePtrGlobal(slot)->value(Marker).getText(), QStringLiteral("Bleibt"));
            QCOMPARE(GetVezavePtrGlobal(slot)->countVariables(), before);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QorPlatformApi::Folders::setRoot(m_dir.path());
        rsOptionsGlobal::reload();
        VenoIni::setFileName(m_dir.path() + "/Tellumar.ini");
        ProjektIndex::resetAll();
        QOR::Project::setCurrentModi(0x1);
        qInfo("seed %u, rounds %d", seed(), rounds());
    }

    void caseFiles()
    {
        const ProjektIndex idx = ProjektIndex::activeIndex();
        Vezave* v = GetVezavePtrGlobal(idx);
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Erika"));
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Geburtsdatum", DatenTyp(zDate(1964, 8, 12)));
        v->setValueAt("Ad_[M]\\Sks0001_\\betrag", DatenTyp(EuroType::fromString("-1.234,56")));
        v->setValueAt("Losst_[M]\\Bds003_[1](2)\\ja", DatenTyp::fromBool(true));
        for (int i = 0; i < 300; ++i)
            v->setValueAt(QString("Ad_[M]\\Ad0031_[%1]\\anzahl").arg(i), DatenTyp(i * 1.5));
        idx.fileProperties()->setData("AbgabeAbgabeliste", QStringList{"a", "b"});
        const QString sound = file("gesund.tl20");
        QCOMPARE(DateiFabrik::save(sound, idx, false), DB_ERROR(0));
        const QByteArray bytes = readAll(sound);
        const int page = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
        const QList<QByteArray> snippets{QByteArray(16, '\0'), "SQLite format 3", QByteArray(page, '\xff')};
        const ProjektIndex slot = ProjektIndex::neu();
        const QString path = file("fuzz.tl20");
        for (int i = 0; i < 600 * rounds(); ++i) {
            const int kind = m_mut.below(3);   // 0 bytes, 1 rows, 2 rows and bytes
            if (kind == 0) {
                QVERIFY(writeAll(path, m_mut.mutate(bytes, page, snippets)));
            } else {
                QVERIFY(writeAll(path, bytes));
                damageRows(path);
                if (kind == 2)
                    QVERIFY(writeAll(path, m_mut.mutate(readAll(path), page, snippets)));
            }
            checkLoad(path, slot);
            if (QTest::currentTestFailed()) {
                QFile::copy(path, file("fehler.tl20"));
                qWarning("input %d kept as %s", i, qPrintable(file("fehler.tl20")));
                return;
            }
        }
    }

    void recentFiles()
    {
        rsLastProjectList::reload();
        for (int i = 0; i < 6; ++i)
            QVERIFY(rsLastProjectList::instance()->add(file(QString("fall%1.tl20").arg(i)), 1));
        const QByteArray sound = readAll(rsLastProjectList::storePath());
        const QList<QByteArray> snippets{"<!DOCTYPE files [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>",
                                         "&b;", "<file path=\"&#0;\"/>", QByteArray(2000, '<'), "<a>", "</files>",
                                         QByteArray("\0\xff\xfe", 3), QByteArray(50000, 'x'), "<![CDATA[", "]]>"};
        for (int i = 0; i < 200 * rounds(); ++i) {
            const QByteArray damaged = m_mut.mutate(sound, 64, snippets);
            QVERIFY(writeAll(rsLastProjectList::storePath(), damaged));
            QFile::remove(rsLastProjectList::storePath() + ".bak");
            rsLastProjectList::reload();
            rsLastProjectList* list = rsLastProjectList::instance();
            if (list->lastError() != 0) {
                QVERIFY(list->entries().isEmpty());
                QVERIFY(list->add(file("neu.tl20"), 1));
                QCOMPARE(readAll(rsLastProjectList::storePath() + ".bak"), damaged);
            } else {
                QVERIFY(list->entries().size() <= rsLastProjectList::MaxEntries);
                for (const rsLastProjectList::Entry& e : list->entries())
                    QVERIFY(!e.path.isEmpty());
                QVERIFY(list->add(file("neu.tl20"), 1));
            }
            if (QTest::currentTestFailed())
                return;
        }
        rsLastProjectList::reload();
    }

    void cloudRecords()
    {
        rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
        cloud->registerAccount("fuzz", "geheim");
        QVERIFY(cloud->login("fuzz", "geheim").isOk());
        cloudFile up;
        up.name = "Fall";
        up.year = 2019;
        QVERIFY(writeAll(file("hoch.tl20"), "Falldaten"));
        QVERIFY(cloud->uploadFile(file("hoch.tl20"), up).isOk());
        QVERIFY(cloud->lockFile(up).isOk());
        const QString folder = cloud->accountFolder();
        QVERIFY(QDir().mkpath(folder + "/banking"));
        QVERIFY(writeAll(folder + "/status.json", "{\"brelquistStatus\":0,\"cooperationStatus\":2,\"boxStatus\":1,\"appStatus\":3,"
                                                  "\"desLernfeedback\":\"an\"}"));
        QOR::BoxItem b("Brelquist", "b1", "1000000", "01.02.2020", "100.00", "Anna", "Miete", "DE02120300000000202051", "BYLADEM1001");
        QVERIFY(writeAll(folder + "/banking/items.json", QOR::BoxItem::toJSON({b, b}).toUtf8()));
        QVERIFY(up.writeAccFile(file("fall.acc")));
        const QStringList records{folder + "/status.json", folder + "/banking/items.json", folder + "/cases/" + up.id + ".json",
                                  folder + "/cases/" + up.id + ".lock", file("fall.acc")};
        QList<QByteArray> sound;
        for (const QString& r : records)
            sound << readAll(r);
        const QList<QByteArray> snippets{"null", "-2147483649", "99", "-1", "1e308", "\"\\u0000\"", "[[[[[[[[", "{\"a\":",
                                         QByteArray(3000, '['), "true"};
        for (int i = 0; i < 200 * rounds(); ++i) {
            const int r = m_mut.below(records.size());
            QVERIFY(writeAll(records[r], m_mut.mutate(sound[r], 16, snippets)));
            const FinanzenStatus fs = cloud->lastFinanzenStatus();
            const OrvikBoxStatus bs = cloud->lastOrvikBoxStatus();
            Q_UNUSED(fs);
            Q_UNUSED(bs);
            cloud->getDesLernfeedbackStatus();
            QList<cloudFile> list;
            const rsCloudAccessManager::Error e = cloud->loadFileList(list, rsCloudAccessManager::FilterBothYears, rsCloudAccessManager::TypeAll);
            if (!e.isOk()) {
                QVERIFY(!e.text().isEmpty());
                QVERIFY(list.isEmpty());
            }
            cloud->lockState(up);
            QByteArray out;
            int n = 0;
            if (cloud->getOrvikBoxItems(QOR::BoxItem::Booking, QOR::BookingSource::All, out, n).isOk()) {
                QList<QOR::BoxItem> items;
                QOR::ImportBoxItemError err = QOR::ImportBoxItemError::NoError;
                if (!QOR::BoxItem::fromJSON(QString::fromUtf8(out), items, err))
                    QVERIFY(items.isEmpty() && err != QOR::ImportBoxItemError::NoError);
            }
            cloudFile::fromAccFile(file("fall.acc"));
            QVERIFY(writeAll(records[r], sound[r]));
            if (QTest::currentTestFailed())
                return;
        }
        cloud->logout();
    }
};

QTEST_GUILESS_MAIN(TstLoaderFuzz)
#include "tst_loaderfuzz.moc"
