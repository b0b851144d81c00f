/*
 * Checks that two interfaces, qorDateiXml and rsLastProjectList, work on one recent-file list kept
 * on disk. Tests typically change the list through one of them, call rsLastProjectList::reload()
 * to drop what is held in memory, and read the result back through either. Both are reached
 * through instance(), so state would leak from test to test without the fresh home and the reload
 * around each one. The last two tests bypass both interfaces and write broken XML straight to
 * storePath(), then look at the entries recovered, the note for the user and the ".bak" copy.
 */
#include "kcore20/casefile/qordateixml.h"
#include "kcore20/casefile/rslastprojectlist.h"
#include "testkit/testkit.h"
#include <QFile>
#include <QtTest>

class TstQorDateiXml : public QObject
{
    Q_OBJECT

    testkit::TempHome* m_home = nullptr;
    // Usable only between init() and cleanup(), as it dereferences m_home. It only builds the
    // path; a test that needs the file to exist must create it.
    QString file(const QString& name) const { return m_home->path() + QLatin1Char('/') + name; }

private slots:
    // Qt Test calls this before each test function. The new home comes first, so that the reload
    // reads from there and not from the home of the test before.
    void init()
    {
        m_home = new testkit::TempHome;
        rsLastProjectList::reload();
    }
    void cleanup()
    {
        // The reload follows the delete, so that the shared list does not go on holding entries of
        // the removed home.
        delete m_home;
        rsLastProjectList::reload();
    }

    // The registry is the main window's recent-file list: what one side stores, the other reads.
    void sharesTheMainWindowsStore()
    {
        QVERIFY(rsLastProjectList::instance()->add(file("a.tlm"), ProgramMode::EST));
        QVERIFY(rsLastProjectList::instance()->add(file("b.tlm"), ProgramMode::UST));
        // The newest entry comes first in registry order: b was added last and stands at 0, a at
        // 1.
        const QList<qorDateiXmlEntry> entries = qorDateiXml::instance()->getEntries(0, false, qorDateiXml::RegistryOrder);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).getFilePath(), file("b.tlm"));
        QCOMPARE(entries.at(0).getProgrammMode(), ProgramMode::UST);
        QCOMPARE(entries.at(1).getFilePathHash(), rsLastProjectList::pathHash(file("a.tlm")));
        QCOMPARE(qorDateiXml::pathHash(file("a.tlm")), rsLastProjectList::pathHash(file("a.tlm")));

        // This is a copy, so pinning it changes nothing in the list until addEntry() stores it
        // under the same path.
        qorDateiXmlEntry a = entries.at(1);
        a.setPinned(true);
        QVERIFY(qorDateiXml::instance()->addEntry(a));
        rsLastProjectList::reload();
        const QList<rsLastProjectList::Entry> stored = rsLastProjectList::instance()->entries();
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.at(1).path, file("a.tlm"));   // updated where it stands
        QVERIFY(stored.at(1).pinned);
        // path() counts from 1 while entries() counts from 0, so path(2) is the entry at index 1.
        QCOMPARE(rsLastProjectList::instance()->path(2), file("a.tlm"));
    }

    void cloudEntriesSurviveTheFile()
    {
        const QDateTime at(QDate(2020, 2, 1), QTime(8, 30));
        QVERIFY(qorDateiXml::instance()->addEntry(
            qorDateiXmlEntry::cloudEntry(12, QStringLiteral("anna"), QStringLiteral("Fall Anna"), ProgramMode::GST, at)));
        rsLastProjectList::reload();
        // value(0) yields a default entry if the list is empty, so a lost entry fails the
        // comparisons below instead of reading out of range.
        const qorDateiXmlEntry e = qorDateiXml::instance()->getEntries(0, false, 0).value(0);
        QCOMPARE(e.getCloudFileId(), 12);
        QCOMPARE(e.cloudAccountName(), QStringLiteral("anna"));
        QCOMPARE(e.cloudFileDisplayText(), QStringLiteral("Fall Anna"));
        QCOMPARE(e.getLastModified(), at);
        QCOMPARE(qorDateiXml::instance()->entryByHash(e.getFilePathHash()), e);
        // A cloud file id of 0 does not make a valid entry.
        QVERIFY(!qorDateiXmlEntry::cloudEntry(0, QStringLiteral("anna"), QString(), 1, at).isValid());
    }

    void filtersSortsAndRemoves()
    {
        rsLastProjectList* list = rsLastProjectList::instance();
        // The temporary QFile creates an empty file and closes it at the end of the statement.
        // Only here.tlm exists on disk, which is what the filter on existing files below relies
        // on.
        QFile(file("here.tlm")).open(QIODevice::WriteOnly);
        list->add(file("gone.tlm"), ProgramMode::EST);
        list->add(file("here.tlm"), ProgramMode::EUE);
        qorDateiXml* reg = qorDateiXml::instance();
        QCOMPARE(reg->getEntries(ProgramMode::EUE, false, 0).size(), 1);
        QCOMPARE(reg->getEntries(0, true, 0).size(), 1);
        // By name "gone" sorts before "here", although here.tlm was added later and leads in
        // registry order.
        QCOMPARE(reg->getEntries(0, false, qorDateiXml::ByName).first().displayName(), QStringLiteral("gone"));
        QVERIFY(reg->removeEntry(qorDateiXml::pathHash(file("gone.tlm"))));
        QVERIFY(!reg->removeEntry(QStringLiteral("0000")));
        QCOMPARE(reg->getEntries(0, false, 0).size(), 1);
        QVERIFY(!reg->addEntry(qorDateiXmlEntry()));
    }

    // Over the limit the oldest unpinned files go; pinned ones stay.
    void pinnedEntriesOutliveTheLimit()
    {
        qorDateiXml* reg = qorDateiXml::instance();
        // Added first, the pinned entry is the oldest and would be the first to go if pinning did
        // not count. With the loop, MaxEntries + 4 files are added, so four unpinned ones have to
        // give way.
        reg->addEntry(qorDateiXmlEntry(file("pinned.tlm"), ProgramMode::EST, QDateTime::currentDateTime(), true));
        for (int i = 0; i < rsLastProjectList::MaxEntries + 3; ++i)
            rsLastProjectList::instance()->add(file(QStringLiteral("f%1.tlm").arg(i)), ProgramMode::EST);
        const QList<qorDateiXmlEntry> entries = reg->getEntries(0, false, 0);
        QCOMPARE(entries.size(), int(rsLastProjectList::MaxEntries));
        QVERIFY(entries.last().isPinned());
    }

    // A damaged list is read as far as it goes: the complete entries whose files exist (and its
    // cloud cases) are taken over, the user is told, and the damaged list is kept as ".bak".
    void damagedStoreIsReadWhereItCanBe()
    {
        QFile(file("da.tlm")).open(QIODevice::WriteOnly);
        QFile(file("a&b.tlm")).open(QIODevice::WriteOnly);
        // Three entries can be recovered: da.tlm, the cloud case and a&b.tlm, whose path is
        // escaped in the XML. weg.tlm and x have no file, the second da.tlm is a duplicate, and
        // the last element is cut off. The garbage in the middle must not stop the reading, or
        // a&b.tlm would be lost.
        const QByteArray damaged = "<files><file path=\"" + file("da.tlm").toUtf8() + "\" mode=\"1\" pinned=\"1\"/>"
                                   "<file path=\"" + file("weg.tlm").toUtf8() + "\" mode=\"1\"/>"
                                   "<file path=\"cloud://anna/7\" cloudid=\"7\" account=\"anna\" display=\"Steuer 2020\"/>"
                                   "<<kaputt>><file path=\"" + file("a&amp;b.tlm").toUtf8() + "\" mode=\"2\"/>"
                                   "<file path=\"" + file("da.tlm").toUtf8() + "\"/><file path=\"x\"/><file pa";
        QFile f(rsLastProjectList::storePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(damaged);
        f.close();
        rsLastProjectList::reload();
        // A partly recovered list does not count as an error; the damage is reported through
        // damageNote() alone.
        QCOMPARE(qorDateiXml::instance()->lastError(), 0);
        const QList<rsLastProjectList::Entry> e = rsLastProjectList::instance()->entries();
        QCOMPARE(e.size(), 3);
        QCOMPARE(e[0].path, file("da.tlm"));
        QVERIFY(e[0].pinned);
        QCOMPARE(e[1].cloudFileId, 7);
        QCOMPARE(e[2].path, file("a&b.tlm"));
        QCOMPARE(e[2].mode, 2ul);
        const QString note = qorDateiXml::instance()->damageNote();
        QVERIFY2(note.contains("beschädigt") && note.contains("3 Einträge") && note.contains(rsLastProjectList::storePath() + ".bak"),
                 qPrintable(note));
        // Nothing has been added since the reload, so reading alone must have made this copy, byte
        // for byte.
        QFile bak(rsLastProjectList::storePath() + ".bak");
        QVERIFY(bak.open(QIODevice::ReadOnly));
        QCOMPARE(bak.readAll(), damaged);

        // Nothing left to take over is still said, never an empty list without a word.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<files><file path=\"x\"");
        f.close();
        rsLastProjectList::reload();
        QVERIFY(qorDateiXml::instance()->getEntries(0, false, 0).isEmpty());
        QVERIFY(qorDateiXml::instance()->damageNote().contains("0 Einträge"));
        // A sound list has no note.
        QVERIFY(rsLastProjectList::instance()->add(file("da.tlm"), ProgramMode::EST));
        // The add has written a complete list again, so this reload finds nothing damaged and the
        // note is empty.
        rsLastProjectList::reload();
        QCOMPARE(qorDateiXml::instance()->damageNote(), QString());
    }

    // A damaged list is kept aside before the next change writes a new one.
    void damagedStoreIsKeptAside()
    {
        const QByteArray damaged = "<files><file path=\"/daten/wichtig.tlm\" mode=\"1\"/><file path=";
        QFile f(rsLastProjectList::storePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(damaged);
        f.close();
        // It is left empty, so finding the damaged bytes in it later proves that it was
        // overwritten.
        QFile(rsLastProjectList::storePath() + ".bak").open(QIODevice::WriteOnly);   // an older one is replaced
        rsLastProjectList::reload();
        QVERIFY(rsLastProjectList::instance()->add(file("neu.tlm"), ProgramMode::EST));
        QFile bak(rsLastProjectList::storePath() + ".bak");
        QVERIFY(bak.open(QIODevice::ReadOnly));
        QCOMPARE(bak.readAll(), damaged);
        // The copy is logged exactly once, although both a reload and an add have run by now.
        QVERIFY(testkit::logLines().filter(rsLastProjectList::storePath() + ".bak").size() == 1);
        rsLastProjectList::reload();
        QCOMPARE(rsLastProjectList::instance()->lastError(), 0);
        QCOMPARE(rsLastProjectList::instance()->path(1), file("neu.tlm"));
        // A sound list is never put aside.
        QVERIFY(QFile::remove(rsLastProjectList::storePath() + ".bak"));
        QVERIFY(rsLastProjectList::instance()->add(file("zwei.tlm"), ProgramMode::EST));
        QVERIFY(!QFile::exists(rsLastProjectList::storePath() + ".bak"));
    }
};

QTEST_MAIN(TstQorDateiXml)
#include "tst_qordateixml.moc"
