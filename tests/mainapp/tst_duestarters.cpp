/*
 * Checks the stored list of recently used directories and the file names that EurDueFileName
 * makes. The directory tests work in a temporary home of their own, call remember() several times
 * and read the option group back through items(). For names, temporary() depends on which files
 * already exist in the folder, while batch() is tried with plain path strings.
 */
#include "mainapp/lastduedirectorieslist.h"
#include "kcore20/rsoptiongroup.h"
#include "testkit/testkit.h"
#include <QtTest>

class TestDueStarters : public QObject
{
    Q_OBJECT

    static QStringList items(QList<PROGRAM_MODE>* modes = nullptr)
    {
        rsOptionGroup g(LastDueDirectoriesList::GroupName);
        QStringList out;
        // Array items count from 1 up to and including the size, and item 1 is the newest.
        for (int i = 1; i <= g.getArraySize(); ++i) {
            // Cut to the last path part, so the expected lists do not depend on where the
            // temporary home lies.
            out << QFileInfo(g.getArrayItemData(i, LastDueDirectoriesList::DirField).toString()).fileName();
            if (modes)
                *modes << g.getArrayItemData(i, LastDueDirectoriesList::ModiField).toULongLong();
        }
        return out;
    }

private slots:
    void directoriesNewestFirstOnePerModeAndFolder()
    {
        testkit::TempHome home;
        QDir root(home.path());
        for (const char* d : {"a", "b", "c"})
            QVERIFY(root.mkpath(d));
        LastDueDirectoriesList::remember(root.filePath("a"), 1);
        LastDueDirectoriesList::remember(root.filePath("b"), 1);
        LastDueDirectoriesList::remember(root.filePath("a"), 1);   // listed: stays where it is
        // "a/." is the same folder written differently and must not become a third item.
        LastDueDirectoriesList::remember(root.filePath("a") + "/.", 1);
        QCOMPARE(items(), (QStringList{"b", "a"}));
        LastDueDirectoriesList::remember(root.filePath("a"), 0x200);   // another mode: a new item
        QList<PROGRAM_MODE> modes;
        QCOMPARE(items(&modes), (QStringList{"a", "b", "a"}));
        QCOMPARE(modes, (QList<PROGRAM_MODE>{0x200, 1, 1}));
        // The top bit of 32 is set here, so the value would change on the way through a signed
        // 32-bit number.
        LastDueDirectoriesList::remember(root.filePath("c"), 0x80000000ul);
        // items() appends to the list it is given, so the earlier modes must go first.
        modes.clear();
        QCOMPARE(items(&modes).first(), QStringLiteral("c"));
        QCOMPARE(modes.first(), 0x80000000ul);
    }

    void vanishedDirectoriesAreDropped()
    {
        testkit::TempHome home;
        QDir root(home.path());
        QVERIFY(root.mkpath("gone"));
        QVERIFY(root.mkpath("kept"));
        LastDueDirectoriesList::remember(root.filePath("gone"), 1);
        LastDueDirectoriesList::remember(root.filePath("kept"), 1);
        QVERIFY(QDir(root.filePath("gone")).removeRecursively());
        // "kept" is already listed, yet this call is enough to get rid of the vanished folder.
        LastDueDirectoriesList::remember(root.filePath("kept"), 1);
        QCOMPARE(items(), QStringList{"kept"});
    }

    void eurTemporaryName()
    {
        testkit::TempHome home;
        QDir dir(home.path());
        QCOMPARE(EurDueFileName::temporary(home.path(), ".tl20"), dir.filePath("eurtmp.tl20"));
        // Opening for writing creates the empty file, and the unnamed QFile closes it at once.
        QFile(dir.filePath("eurtmp.tl20")).open(QIODevice::WriteOnly);
        QFile(dir.filePath("eurtmp.tl19")).open(QIODevice::WriteOnly);
        QCOMPARE(EurDueFileName::temporary(home.path(), ".tl20"), dir.filePath("eurtmp1.tl20"));
        QFile(dir.filePath("eurtmp1.tl20")).open(QIODevice::WriteOnly);
        QCOMPARE(EurDueFileName::temporary(home.path(), ".tl20"), dir.filePath("eurtmp2.tl20"));
        // Numbers are counted per extension: for .tl20 the plain name and 1 are taken, which gives
        // 2, while for .tl19 only the plain name is taken.
        QCOMPARE(EurDueFileName::temporary(home.path(), ".tl19"), dir.filePath("eurtmp1.tl19"));
    }

    void eurBatchName()
    {
        QCOMPARE(EurDueFileName::batch("/quelle/Firma Meier.EUR19", "/ziel", ".tl20"), QStringLiteral("/ziel/Firma Meier.tl20"));
        // A slash at the end of the target folder must not be doubled.
        QCOMPARE(EurDueFileName::batch("/quelle/a.tl19", "/ziel/", ".tl20"), QStringLiteral("/ziel/a.tl20"));
    }
};

QTEST_MAIN(TestDueStarters)
#include "tst_duestarters.moc"
