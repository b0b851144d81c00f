// The developer runs over folder trees of case files: the data-version correction.
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/program/project.h"
#include "kgui20/casefile/autosave.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QtTest>

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
QVariant blockAutoSave() { return rsOptionsGlobal::getInstance()->getOptionData(QStringLiteral("BlockAutoSave"), QStringLiteral("Private"), -1); }
} // namespace

class TestFolderRuns : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        rs_setAnyTest(true);
        testkit::freshIncomeTaxCase();
    }

    // A tree with a good case, a damaged one, one whose backup folder cannot be made and a file
    // of another kind: backups, the rewritten file, every file named on the page, the skipped
    // one reported as a failure; autosave, flags, mode and the active case as before.
    void correctionOverATree()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        const QString root = home.path() + QStringLiteral("/faelle");
        const QString good = root + QStringLiteral("/a/gut <1>.tl20");
        const QString damaged = root + QStringLiteral("/b/kaputt.tl20");
        const QString blocked = root + QStringLiteral("/c/gesperrt.tl20");
        const ProjektIndex active = ProjektIndex::activeIndex();
        testkit::writeCaseFile(good);
        testkit::writeCaseFile(blocked);
        writeBytes(damaged, "kein Fall");
        writeBytes(root + QStringLiteral("/c/backup"), "eine Datei, kein Ordner");
        writeBytes(root + QStringLiteral("/a/notiz.txt"), "x");
        Vezave* own = GetVezavePtrGlobal(active);
        const QByteArray goodBefore = readAll(good);
        QOR::global::rs_setTestFlags(0x4);
        const unsigned long mode = QOR::Project::getCurrentModi();

        testkit::InteractionScript script;
        script.answerText(root).answerButton(0);
        QVERIFY(!w.korrigiereDatenversion(QString()));

        QCOMPARE(script.asked().size(), 2);
        QCOMPARE(script.asked().at(0).title,
                 QStringLiteral("Bitte wählen Sie das Startverzeichnis der rekursiven Suche der Dateien für ihre Aktualisierung aus."));
        const QorServices::Question page = script.asked().at(1);
        QCOMPARE(page.title, QStringLiteral("Ergebnis der Aktualisierung"));
        QCOMPARE(page.detail, QStringLiteral("AktualisierungsErgebnis.html"));
        const QString esc = QDir::cleanPath(root).toHtmlEscaped();
        QVERIFY2(page.text.contains(QStringLiteral("<p><b>Bei folgenden Dateien sind Fehler beim Einladen aufgetreten</b></p><ol><li>Fehler1: %1/b/kaputt.tl20</li></ol><br>").arg(esc)),
                 qPrintable(page.text));
        QVERIFY(page.text.contains(QStringLiteral("<p><b>Folgende Dateien wurden erfolgreich übernommen</b></p><ol><li>%1/a/gut &lt;1&gt;.tl20</li></ol><br>").arg(esc)));
        QVERIFY(page.text.contains(QStringLiteral("Sicherungskopie angelegt werden konnte</b></p><ol><li>%1/c/gesperrt.tl20</li>").arg(esc)));
        QVERIFY(!page.text.contains(QStringLiteral("notiz.txt")));
        QVERIFY(!page.text.contains(QStringLiteral("<li></li>")));

        QCOMPARE(readAll(root + QStringLiteral("/a/backup/gut <1>.tl20.backup")), goodBefore);
        QCOMPARE(readAll(root + QStringLiteral("/b/backup/kaputt.tl20.backup")), QByteArray("kein Fall"));
        QCOMPARE(readAll(damaged), QByteArray("kein Fall"));
        QVERIFY(!testkit::asserts().filter(QStringLiteral("BackUp-Verzeichniss konnte nicht erstellt werden")).isEmpty());

        QVERIFY(!AutoSave::isSuspended());
        QCOMPARE(blockAutoSave().toInt(), 0);
        QCOMPARE(QOR::global::rs_getTestFlags(), 0x4ul);
        QCOMPARE(QOR::Project::getCurrentModi(), mode);
        QVERIFY(ProjektIndex::activeIndex() == active);
        QVERIFY(GetVezavePtrGlobal(ProjektIndex::activeIndex()) == own);

        // A second run keeps the first backups.
        script.answerText(root).answerButton(0);
        w.korrigiereDatenversion(QString());
        QCOMPARE(readAll(root + QStringLiteral("/a/backup/gut <1>.tl20.backup")), goodBefore);
        QOR::global::rs_setTestFlags(0);
    }

    // One given file: no folder dialog; a missing one is refused with an assertion; a folder
    // without case files gives the message with the folder; a cancelled dialog the same empty.
    void givenFileAndNothingFound()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        const QString file = testkit::writeCaseFile(home.path() + QStringLiteral("/einzel/fall.tl20"));
        testkit::InteractionScript script;
        script.answerButton(0);
        QVERIFY(w.korrigiereDatenversion(file));
        QCOMPARE(script.asked().size(), 1);
        QVERIFY(script.last().text.contains(QStringLiteral("<li>%1</li>").arg(file.toHtmlEscaped())));
        QVERIFY(QFileInfo::exists(home.path() + QStringLiteral("/einzel/backup/fall.tl20.backup")));

        QVERIFY(!w.korrigiereDatenversion(home.path() + QStringLiteral("/fehlt.tl20")));
        QVERIFY(!testkit::asserts().filter(QStringLiteral("Datei für Datenversion-Korrektur kann nicht gefunden werden?!")).isEmpty());
        QCOMPARE(script.asked().size(), 1);

        const QString empty = home.path() + QStringLiteral("/leer");
        QDir().mkpath(empty);
        script.answerText(empty).answerButton(0);
        QVERIFY(!w.korrigiereDatenversion(QString()));
        QCOMPARE(script.last().text, QStringLiteral("In dem angegeben Verzeichnis [%1] sowie den Unterverzeichnissen konnte keine passende "
                                                    "Datei gefunden werden.\n").arg(empty));
        script.answerText(QString()).answerButton(0);
        QVERIFY(!w.korrigiereDatenversion(QString()));
        QVERIFY(script.last().text.startsWith(QStringLiteral("In dem angegeben Verzeichnis [] sowie")));
        QCOMPARE(blockAutoSave().toInt(), 0);
        QVERIFY(!AutoSave::isSuspended());
    }

    // While a run lets events through, a second start is refused; command 160 starts the run
    // with the folder dialog.
    void secondStartRefusedAndCommand()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        const QString file = testkit::writeCaseFile(home.path() + QStringLiteral("/f/fall.tl20"));
        bool nested = true, during = false;
        QTimer::singleShot(0, &w, [&] {
            during = AutoSave::isSuspended() && blockAutoSave().toInt() == 1;
            nested = w.korrigiereDatenversion(file);
        });
        testkit::InteractionScript script;
        script.answerButton(0);
        QVERIFY(w.korrigiereDatenversion(file));
        QVERIFY(during);
        QVERIFY(!nested);
        QVERIFY(!testkit::logLines().filter(QStringLiteral("zweite Start wird abgelehnt")).isEmpty());

        script.answerText(home.path() + QStringLiteral("/f")).answerButton(0);
        w.debugHistory(160);
        QCOMPARE(script.asked().size(), 3);
        QCOMPARE(script.last().title, QStringLiteral("Ergebnis der Aktualisierung"));
    }
};

QTEST_MAIN(TestFolderRuns)
#include "tst_folderruns.moc"
