// The help search-index test of the run against a reference written by the developer command:
// an equal run warns nothing, changed lines warn per kind, a missing or empty reference and a
// missing case end the run with a fatal line, a generation that does not end is waited for only
// so long; the private index is removed afterwards.
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/program/project.h"
#include "kgui20/help/helpsearch.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QCoreApplication>
#include <QLockFile>
#include <QSignalSpy>
#include <QtTest>

using QorPlatformApi::LogSink;

namespace {
const QStringList Words{"Einspruch", "Kinder", "Quellwort ohne Treffer", "ELSTER"};

QString privateFolder(const QString& name = QStringLiteral("HelpSearchIndexTestVenoProgramData"))
{
    return QCoreApplication::applicationDirPath() + "/" + name + "/";
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList repeated(int n, const QString& text)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << text;
    return out;
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
} // namespace

class TstHelpSearchTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<rsDroMainWindow> m_win;
    std::unique_ptr<TellumarParameter> m_params;
    QString m_case;
    QString m_ref;

    // The main window's own index, as a developer makes it, and the reference beside the case.
    void writeReference()
    {
        QOR::HelpIndexer::setPathToIndex(m_home->path() + "/Hilfeindex");
        QOR::IndexerProcess* indexer = m_win->getHelpIndexer();
        QVERIFY(indexer);
        QSignalSpy done(indexer, &QOR::IndexerProcess::finished);
        m_win->testRenewSearchIndex();
        QVERIFY(done.wait(20000));
        QCOMPARE(done.first().first().toBool(), true);
        testkit::InteractionScript s;
        s.answerButton(0);
        m_win->exportReferenzSearchResult();
        QCOMPARE(s.last().title, QStringLiteral("Fertig"));
        QVERIFY(QFile::exists(m_ref));
    }

    int runTest() { return runHelpSearchIndexTest(m_win.get(), m_params.get()); }

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        rs_setAnyTest(true);
        testkit::resetProgram(0x10037);
        testkit::freshIncomeTaxCase();
        QOR::Project::setCurrentModi(0x1);
        m_win.reset(new rsDroMainWindow);
        m_params.reset(new TellumarParameter({"tellumar", "-TEST=Regression", "-IOTEST", "-SUBMODE=HelpSearchIndexTest"}));
        m_case = m_home->path() + "/fall.tl20";
        m_ref = m_home->path() + "/testgen/fall.tl20_searchRef.testref";
        m_win->setFName(m_case);
        QOR::HelpSearch::setTestSearchWords(Words);
        setHelpSearchIndexWait(10000, 30);
        LogSink::clear();
    }
    void cleanup()
    {
        m_win.reset();
        QOR::HelpIndexer::setPathToIndex(QString());
        m_home.reset();
    }

    void equalRunWarnsNothingAndRemovesItsIndex()
    {
        writeReference();
        LogSink::clear();
        QCOMPARE(runTest(), 0);
        QCOMPARE(LogSink::texts(LogSink::Warning), QStringList());
        QCOMPARE(LogSink::texts(LogSink::FatalError), QStringList());
        const QStringList info = LogSink::texts(LogSink::Info);
        QCOMPARE(info.filter("[EXTRA SRC=TEST]").size(), Words.size());
        QCOMPARE(info.filter(QRegularExpression("^Searchword::Einspruch == Searchword::Einspruch$")).size(), 1);
        QVERIFY(info.contains("HelpSearchIndexTest"));
        QVERIFY(!info.filter("Test-Index wird erstellt in\n" + QDir::toNativeSeparators(privateFolder())).isEmpty());
        // The private index is gone again; the main window's stays.
        QCOMPARE(QDir(privateFolder()).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(privateFolder() + "xml").entryList(QDir::Files), QStringList());
        QVERIFY(QOR::HelpIndexer::readIndexVersion() == 0);   // the path stays the private folder
        QVERIFY(QFile::exists(m_home->path() + "/Hilfeindex/hilfeindex.json"));
    }

    // A stale reference (other words, other hit counts) is an error, which fails the run; a changed
    // order of the hits is a warning; the extra part is only logged.
    void changedReference_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("search word") << "Searchword::Kinder\n" << "Searchword::Kind\n"
                                     << QStringList{"Suchwort stimmt nicht mit dem Suchwort im Referenzdokument überein!"}
                                     << QStringList();
        QTest::newRow("hit count") << "Searchword::Einspruch\nHits::" << "Searchword::Einspruch\nHits::9"
                                   << QStringList{"Trefferanzahl hat sich geändert.\nGgfs. muss die Referenzdatei erneuert werden."}
                                   << QStringList();
        QTest::newRow("first hit") << "Hit 1::" << "Hit 1::Anders " << QStringList()
                                   << repeated(Words.size() - 1, "Suchergebnis(-reihenfolge) hat sich geändert!");
        QTest::newRow("counts of the extra part") << "\tXMLINDEXCOUNT::" << "\tXMLINDEXCOUNT::7" << QStringList() << QStringList();
        QTest::newRow("blanks only") << " [HITEND]\n" << "   [HITEND]  \n" << QStringList() << QStringList();
    }
    void changedReference()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, warnings);
        writeReference();
        QString text = QString::fromUtf8(readAll(m_ref));
        QVERIFY(text.contains(from));
        text.replace(from, to);
        QVERIFY(writeAll(m_ref, text.toUtf8()));
        LogSink::clear();
        QCOMPARE(runTest(), 0);
        QCOMPARE(LogSink::texts(LogSink::Error), errors);
        QCOMPARE(LogSink::texts(LogSink::Warning), warnings);
        QCOMPARE(LogSink::texts(LogSink::Info).filter("[EXTRA SRC=REF]").size(), Words.size());
    }

    // A reference with fewer blocks than words: the missing words compare as different.
    void shortReference()
    {
        writeReference();
        const QString text = QString::fromUtf8(readAll(m_ref));
        QVERIFY(writeAll(m_ref, text.left(text.indexOf("[SEARCHWORDEND]") + 16).toUtf8()));
        LogSink::clear();
        QCOMPARE(runTest(), 0);
        QCOMPARE(LogSink::texts(LogSink::Error),
                 repeated(Words.size() - 1, "Suchwort stimmt nicht mit dem Suchwort im Referenzdokument überein!"));
    }

    void fatalEnds_data()
    {
        QTest::addColumn<QString>("caseFile");
        QTest::addColumn<QByteArray>("reference");   // "-": none
        QTest::addColumn<QString>("fatal");
        QTest::newRow("no case") << "" << QByteArray("-") << "Es wurde kein Fall geladen!";
        QTest::newRow("no reference") << "fall.tl20" << QByteArray("-") << "Referenzdatei konnte nicht geöffnet werden!\n=>";
        QTest::newRow("empty reference") << "fall.tl20" << QByteArray() << "Referenzdatei ist leer!";
    }
    void fatalEnds()
    {
        QFETCH(QString, caseFile);
        QFETCH(QByteArray, reference);
        QFETCH(QString, fatal);
        m_win->setFName(caseFile.isEmpty() ? QString() : m_home->path() + "/" + caseFile);
        if (reference != "-") {
            QVERIFY(QDir().mkpath(m_home->path() + "/testgen"));
            QVERIFY(writeAll(m_ref, reference));
        }
        QCOMPARE(runTest(), 1);
        const QStringList fatals = LogSink::texts(LogSink::FatalError);
        QCOMPARE(fatals.size(), 1);
        QVERIFY2(fatals.first().startsWith(fatal), qPrintable(fatals.first()));
        QCOMPARE(LogSink::texts(LogSink::Warning), QStringList());
    }

    // A generation of another process that does not end: the test waits a bounded time and ends
    // the run with a fatal line, leaving that generation's files alone.
    void stuckGenerationEndsTheRun()
    {
        QVERIFY(QDir().mkpath(privateFolder()));
        QLockFile other(privateFolder() + "index.lck");
        QVERIFY(other.tryLock(0));
        QVERIFY(writeAll(privateFolder() + "hilfeindex.json", "{}"));
        setHelpSearchIndexWait(20, 3);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(runTest(), 1);
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(LogSink::texts(LogSink::FatalError).size(), 1);
        QVERIFY(LogSink::texts(LogSink::FatalError).first().contains("der Test wird abgebrochen"));
        QVERIFY(QFile::exists(privateFolder() + "hilfeindex.json"));
        other.unlock();
        QFile::remove(privateFolder() + "hilfeindex.json");
    }

    // The VELMO edition builds its test index in a folder of its own; the reference is the same file.
    void velmoUsesItsOwnFolder()
    {
        m_params->setSubcode("VELMO");
        QCOMPARE(runTest(), 1);   // no reference written
        QVERIFY(!LogSink::texts(LogSink::Info).filter(QDir::toNativeSeparators(privateFolder("HelpSearchIndexTestVelmoProgramData"))).isEmpty());
        QVERIFY(LogSink::texts(LogSink::FatalError).first().endsWith("=>" + m_ref));
    }
};

QTEST_MAIN(TstHelpSearchTest)
#include "tst_helpsearchtest.moc"
