/*
 * Runs WebStatisticTool against temporary folders of case files and checks what comes out: the
 * returned flag, the error text, the HTML and the files left on disk. The usual path is to fill a
 * CaseFolder, create the report in a separate QTemporaryDir, read it back with readText and search
 * it for exact German text, so a changed word or space in the report fails here. Some slots pass
 * an Umgebung that replaces the clock, the progress display or the template source. Slots that
 * change process-wide settings put the old values back before they check the result.
 */
#include "casefilegenerator.h"

#include "webstatistic/webstatistictool.h"

#include <QTextCodec>
#include <QtTest>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

using wstest::CaseBuilder;
using wstest::CaseFolder;

namespace {
// A file that can't be opened reads as an empty string, so a missing report fails a search for
// text but would pass a check that text is absent.
QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Answers the clock with the given times in order, then the last one again.
std::function<QDateTime()> clockOf(QList<QDateTime> times)
{
    // The list sits behind a shared_ptr because std::function copies its lambda: with Umgebung
    // passed on by value, the copies still advance one common queue. Times A, B, C are answered as
    // A, B, C, C, C. The list must hold at least one time, since first() needs an element.
    auto queue = std::make_shared<QList<QDateTime>>(std::move(times));
    return [queue]() { return queue->size() > 1 ? queue->takeFirst() : queue->first(); };
}

struct RecordingProgress : WebStatisticProgress
{
    QStringList calls;
    void start(const QString &text, int from, int to, bool a, bool b) override
    {
        // The flags go through arg as numbers, so true is recorded as 1.
        calls << QStringLiteral("start %1 %2 %3 %4 %5").arg(text).arg(from).arg(to).arg(a).arg(b);
    }
    void step(int n) override { calls << QStringLiteral("step %1").arg(n); }
    void close() override { calls << QStringLiteral("close"); }
};
} // namespace

class TstWebStatisticTool : public QObject
{
    Q_OBJECT

private slots:
    void errorTexts();
    void listsJsonFilesOnly();
    void damagedFilesAreNamedAndSkipped();
    void undecodableNamesAreNamed();
    void largeOpenCountsDoNotWrap();
    void subsetsAndSampleCases();
    void caseTextsAreEscapedAndNotExpanded();
    // QtTest pairs this slot with progressAndDuration by the _data suffix and runs that test once
    // per row.
    void progressAndDuration_data();
    void progressAndDuration();
    void templateFromDeveloperFolder();
    void inlBesideReport();
    void inlCannotBeOpened();
    void writeErrorLeavesNoReport();
    void reportCannotBeOpened();
};

void TstWebStatisticTool::errorTexts()
{
    WebStatisticTool tool;
    QString error = QStringLiteral("alt");
    // Both arguments are bad here, and the expected text shows that the empty report path is
    // reported before the folder is looked at.
    QVERIFY(!tool.createWebStatisticHtml(QStringLiteral("/gibt/es/nicht"), QString(), error));
    QCOMPARE(error, QStringLiteral("Kein Dateipfad für die Ergebnis-Html-Datei angegeben."));

    QTemporaryDir out;
    QVERIFY(!tool.createWebStatisticHtml(QStringLiteral("/gibt/es/nicht"), out.filePath("r.html"), error));
    QCOMPARE(error, QStringLiteral("Keine JSON-Dateien im Verzeichnis /gibt/es/nicht gefunden."));

    CaseFolder folder;
    folder.add(CaseBuilder());
    // The error still holds the message of the previous call, so the empty string afterwards
    // proves that success clears it.
    QVERIFY(tool.createWebStatisticHtml(folder.path(), out.filePath("r.html"), error));
    QVERIFY(error.isEmpty());
}

void TstWebStatisticTool::listsJsonFilesOnly()
{
    CaseFolder folder;
    folder.addRaw("a.json", "{}");
    folder.addRaw("B.JSON", "{}");
    folder.addRaw("c.txt", "{}");
    folder.addRaw(".versteckt.json", "{}");
    QVERIFY(QDir(folder.path()).mkdir("d.json"));
    QStringList files = WebStatisticTool::getJsonFiles(folder.path());
    // The order of the returned names is not part of the check. Sorting is case-sensitive, which
    // puts "B.JSON" before "a.json". The hidden file, the other extension and the folder named
    // d.json must all be left out.
    files.sort();
    QCOMPARE(files, QStringList({"B.JSON", "a.json"}));
    QVERIFY(WebStatisticTool::getJsonFiles(folder.filePath("fehlt")).isEmpty());
}

void TstWebStatisticTool::damagedFilesAreNamedAndSkipped()
{
    CaseFolder folder;
    folder.add(CaseBuilder().erstattung("100,00"));
    // Three different kinds of damage: an object that breaks off, valid JSON whose top level is an
    // array, and a file of zero bytes. None of them may stop the run, and each must be listed by
    // name.
    folder.addRaw("kaputt.json", "{\"FallInfo\": ");
    folder.addRaw("liste.json", "[]");
    folder.addRaw("leer.json", "");
    QTemporaryDir out;
    QString error;
    QVERIFY(WebStatisticTool().createWebStatisticHtml(folder.path(), out.filePath("r.html"), error));
    const QString html = readText(out.filePath("r.html"));
    QVERIFY(html.contains(QStringLiteral("<p>Eingelesene JSON-Dateien: 1")));
    QVERIFY(html.contains(QStringLiteral("<p>Nicht lesbare JSON-Dateien (übersprungen): 3")));
    for (const char *name : {"kaputt.json", "liste.json", "leer.json"})
        QVERIFY2(html.contains(QStringLiteral("<li>%1</li>").arg(name)), name);
    // Only the one good case counts.
    QVERIFY(html.contains(QStringLiteral("<p>Anzahl der berücksichtigten Fälle: 1<table>  <tr><th>Beschreibung</th><th>Wert</th></tr>  <tr><td>Anzahl Fälle mit Passwort")));
}

void TstWebStatisticTool::undecodableNamesAreNamed()
{
    // As the program runs: file names are UTF-8.
    QTextCodec *before = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    CaseFolder folder;
    folder.add(CaseBuilder());
    // The bytes c3 a4 are a valid UTF-8 "ä", while ff can't occur in UTF-8. The path is built as
    // raw bytes and opened with fopen because a QString can't carry that byte through the codec.
    const QByteArray raw = QFile::encodeName(folder.path()) + "/f\xc3\xa4ll\xff.json";
    FILE *f = fopen(raw.constData(), "w");
    QVERIFY(f);
    fputs("{}", f);
    fclose(f);
    QTemporaryDir out;
    QString error;
    const bool ok = WebStatisticTool().createWebStatisticHtml(folder.path(), out.filePath("r.html"), error);
    // The codec belongs to the whole process and a failing QVERIFY leaves the slot at once, so the
    // codec is restored and the file removed before the result is checked.
    QTextCodec::setCodecForLocale(before);
    unlink(raw.constData());
    QVERIFY(ok);
    const QString html = readText(out.filePath("r.html"));
    QVERIFY(html.contains(QStringLiteral("<p>Eingelesene JSON-Dateien: 1")));
    QVERIFY(html.contains(QStringLiteral("<p>Nicht lesbare JSON-Dateien (übersprungen): 1")));
    // The valid part of the name appears decoded, and the stray byte as a backslash followed by
    // xFF.
    QVERIFY(html.contains(QStringLiteral("<li>fäll\\xFF.json</li>")));
}

void TstWebStatisticTool::largeOpenCountsDoNotWrap()
{
    CaseFolder folder;
    // Two cases with the largest 32-bit value add up to 4294967294, and half of that is 2147483647
    // again. A 32-bit sum would wrap to -2 and give an average of -1.00.
    for (int i = 0; i < 2; ++i)
        folder.add(CaseBuilder().set("FallInfo", "AnzahlFallGeoeffnet", 2147483647));
    QTemporaryDir out;
    QString error;
    QVERIFY(WebStatisticTool().createWebStatisticHtml(folder.path(), out.filePath("r.html"), error));
    QVERIFY(readText(out.filePath("r.html"))
                .contains(QStringLiteral("<tr><td>Fall durchschnittlich geöffnet</td><td>2147483647.00</td></tr>")));
}

void TstWebStatisticTool::subsetsAndSampleCases()
{
    CaseFolder folder;
    folder.add(CaseBuilder());                                 // Alle
    folder.add(CaseBuilder().abgabe());                        // Alle, Abgegeben
    folder.add(CaseBuilder().bescheid("100,00"));              // Alle, Bescheid
    folder.add(CaseBuilder().abgabe().bescheid("1,00"));       // all three
    folder.add(CaseBuilder().abgabe().bescheid("1,00").muster());  // none
    QTemporaryDir out;
    QString error;
    QVERIFY(WebStatisticTool().createWebStatisticHtml(folder.path(), out.filePath("r.html"), error));
    const QString html = readText(out.filePath("r.html"));
    // Finds the section first, then the first case count after it, and reads up to the next '<'.
    // Text that is no number becomes 0, which matches none of the expected counts.
    auto sectionCount = [&html](const char *id) {
        const int at = html.indexOf(QStringLiteral("<section id=\"%1\">").arg(id));
        const QString marker = QStringLiteral("<h1>Fallinformationen</h1>\n<p>Anzahl der berücksichtigten Fälle: ");
        const int p = html.indexOf(marker, at) + marker.size();
        return html.mid(p, html.indexOf('<', p) - p).toInt();
    };
    // The fourth case counts in all three sections, and the sample case in none, although it is
    // also submitted and has an assessment.
    QCOMPARE(sectionCount("alle"), 4);
    QCOMPARE(sectionCount("abgegeben"), 2);
    QCOMPARE(sectionCount("bescheid"), 2);
}

void TstWebStatisticTool::caseTextsAreEscapedAndNotExpanded()
{
    CaseFolder folder;
    // The text mixes markup, a marker as used by QString::arg and words in the form of template
    // placeholders. If the report were filled in several passes, a later pass would replace them
    // inside the case text.
    folder.add(CaseBuilder().kind(3, QStringLiteral("<b>Pflege</b> %2 %contentbescheidabgabe% %duration%")));
    // The content is not JSON, so the file lands in the list of skipped files, where its name is
    // written into the HTML and needs escaping too.
    folder.addRaw("<script>.json", "nicht json");
    QTemporaryDir out;
    QString error;
    QVERIFY(WebStatisticTool().createWebStatisticHtml(folder.path(), out.filePath("r.html"), error));
    const QString html = readText(out.filePath("r.html"));
    QVERIFY(!html.contains(QStringLiteral("<b>Pflege")));
    QVERIFY(!html.contains(QStringLiteral("<li><script>")));
    QVERIFY(html.contains(QStringLiteral("<li>&lt;script&gt;.json</li>")));
    // The inserted text keeps its percent words as written, in every subset where it appears.
    QCOMPARE(html.count(QStringLiteral("<td>&lt;b&gt;Pflege&lt;/b&gt; %2 %contentbescheidabgabe% %duration%</td>")), 1);
}

void TstWebStatisticTool::progressAndDuration_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("one hour") << 3600 << QStringLiteral("60.00 Minuten = 1.00 Stunden");
    QTest::newRow("under a second") << 0 << QStringLiteral("0.00 Minuten = 0.00 Stunden");
    // 90 seconds are 1.5 minutes and 0.025 hours, which prints as 0.03 with two decimals.
    QTest::newRow("ninety seconds") << 90 << QStringLiteral("1.50 Minuten = 0.03 Stunden");
}

void TstWebStatisticTool::progressAndDuration()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    CaseFolder folder;
    folder.add(CaseBuilder());
    folder.add(CaseBuilder());
    const QDateTime start(QDate(2021, 3, 4), QTime(10, 0, 0));
    RecordingProgress progress;
    WebStatisticTool::Umgebung env;
    env.fortschritt = &progress;
    // The first reading starts the measurement, and every later one gives the end time. The
    // duration is therefore exactly the row's seconds, and the creation stamp is expected to show
    // the end, not the start.
    env.jetzt = clockOf({start, start.addSecs(seconds), start.addSecs(seconds)});
    QTemporaryDir out;
    QString error;
    QVERIFY(WebStatisticTool(env).createWebStatisticHtml(folder.path(), out.filePath("r.html"), error));
    // Two files give a range from 1 to 2 with both flags set, followed by three single steps and
    // one close, in this order.
    QCOMPARE(progress.calls, QStringList({"start JSON-Dateien einlesen . . . 1 2 1 1", "step 1", "step 1", "step 1", "close"}));
    const QString html = readText(out.filePath("r.html"));
    QVERIFY(html.contains(QStringLiteral("Dauer des Einlesens: ") + text));
    QVERIFY(html.contains(QStringLiteral("Erstellt am ") + start.addSecs(seconds).toString("dd.MM.yyyy hh:mm:ss")));
    QVERIFY(html.contains(QStringLiteral("Steuerjahr 2020")));
}

void TstWebStatisticTool::templateFromDeveloperFolder()
{
    CaseFolder folder;
    folder.add(CaseBuilder());
    QTemporaryDir dev;
    QTemporaryDir out;
    WebStatisticTool::Umgebung env;
    // The same settings serve both runs below. Only the template file that appears in between
    // changes the outcome.
    env.templateAusDatei = true;
    env.entwicklerVerzeichnis = dev.path();
    QString error;
    // No file under the developer folder: the built-in template, without a message.
    QVERIFY(WebStatisticTool(env).createWebStatisticHtml(folder.path(), out.filePath("r.html"), error));
    QVERIFY(readText(out.filePath("r.html")).contains(QStringLiteral("<section id=\"alle\">")));

    QVERIFY(QDir(dev.path()).mkpath("res/venohtml/html/special"));
    QFile t(dev.filePath("res/venohtml/html/special/webstatistic.html"));
    QVERIFY(t.open(QIODevice::WriteOnly));
    t.write("Jahr %veranlagungsjahr%: %contentallefallinfo%");
    // Closing flushes the buffered text to disk before the second run reads it.
    t.close();
    QVERIFY(WebStatisticTool(env).createWebStatisticHtml(folder.path(), out.filePath("r.html"), error));
    // Checking with startsWith shows that the file's text replaces the whole built-in template,
    // with nothing put in front of it.
    QVERIFY(readText(out.filePath("r.html")).startsWith(QStringLiteral("Jahr 2020: <p>Anzahl der berücksichtigten Fälle: 1<table>")));
}

void TstWebStatisticTool::inlBesideReport()
{
    CaseFolder folder;
    folder.add(CaseBuilder());
    QTemporaryDir out;
    QString error;
    QVERIFY(WebStatisticTool().createWebStatisticHtml(folder.path(), out.filePath("webstatistic.html"), error));
    // The suffix is added to the full report name and doesn't replace ".html".
    QVERIFY(QFile::exists(out.filePath("webstatistic.html.inl")));
}

void TstWebStatisticTool::inlCannotBeOpened()
{
    CaseFolder folder;
    folder.add(CaseBuilder());
    QTemporaryDir out;
    // A folder in the way of the table file.
    QVERIFY(QDir(out.path()).mkdir("r.html.inl"));
    QString error;
    QVERIFY(!WebStatisticTool().createWebStatisticHtml(folder.path(), out.filePath("r.html"), error));
    // Either message passes, so the test doesn't depend on whether the blocked name is noticed on
    // opening or on writing.
    QVERIFY2(error == QStringLiteral("Ergebnis-Inline-Datei %1 konnte nicht zum Schreiben geöffnet werden.").arg(out.filePath("r.html.inl"))
                 || error == QStringLiteral("Ergebnis-Inline-Datei %1 konnte nicht geschrieben werden.").arg(out.filePath("r.html.inl")),
             qPrintable(error));
    // The call fails, yet the HTML report is complete and stays in place: a fault in the table
    // file doesn't undo it.
    QVERIFY(readText(out.filePath("r.html")).endsWith(QStringLiteral("</html>\n")));
}

void TstWebStatisticTool::writeErrorLeavesNoReport()
{
    CaseFolder folder;
    for (int i = 0; i < 3; ++i)
        folder.add(CaseBuilder().jahreskarte(false, "30.000,00"));
    QTemporaryDir out;
    const QString target = out.filePath("r.html");
    {
        // The inner block closes the file, so the old text is on disk before the size limit
        // applies.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("alter Bericht");
    }
    // A file-size limit makes the write fail after the file was opened.
    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. When it is ignored, the write that passes the limit
    // returns an error instead.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit drops. The hard limit stays as it was, so an ordinary user may raise the
    // soft one again. The report must be larger than these 4096 bytes for the test to work.
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool ok = WebStatisticTool().createWebStatisticHtml(folder.path(), target, error);
    // Restored before any check can leave the slot, as the limit would otherwise hit later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    QVERIFY(!ok);
    QCOMPARE(error, QStringLiteral("Ergebnis-Html-Datei %1 konnte nicht geschrieben werden.").arg(target));
    // The previous report must survive a failed write unchanged, and the listing below must show
    // no table file beside it.
    QCOMPARE(readText(target), QStringLiteral("alter Bericht"));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList({"r.html"}));
}

void TstWebStatisticTool::reportCannotBeOpened()
{
    CaseFolder folder;
    folder.add(CaseBuilder());
    QString error;
    // The parent folder doesn't exist and must not be created by the tool, so opening already
    // fails.
    const QString target = folder.filePath("fehlt/r.html");
    QVERIFY(!WebStatisticTool().createWebStatisticHtml(folder.path(), target, error));
    QCOMPARE(error, QStringLiteral("Ergebnis-Html-Datei %1 konnte nicht zum Schreiben geöffnet werden.").arg(target));
}

// Needs no display, as it sets up a QCoreApplication. The moc include has to follow because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TstWebStatisticTool)
#include "tst_webstatistictool.moc"
