// The form test: renders the open case's form pages into files, keeps them as references or
// compares them with the references beside the case; and the runner's driver of its variants.
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/text/rsglobalpath.h"
#include "kgui20/dataview/edaten.h"
#include "kgui20/dataview/formularapp.h"
#include "kgui20/dataview/seiten.h"
#include "kgui20/dataview/viewcontrollerbase.h"
#include "kgui20/widgets/rswaitcursor.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "qorservices512/messagehinweis.h"
#include "QorSdkCore/wholefilewriter.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <algorithm>
#include <memory>

namespace {
// A dot-separated test name steers a run: flag words choose the mode, and the parts left over
// choose the forms. runFormularTest switches the options, collects the pages of those forms, lets
// testOut write them into the reference, generated or current folder, and in compare mode passes
// both case folders to compareFormularFolders. OptionRestorer puts the options back, while the
// test flags and the log are handled by hand at the end. A lock file beside the case covers the
// work on the folders. For eDaten, runFormularTestDriver makes one run per variant, and a postfix
// marks the files of that variant.
const QString Printer = QStringLiteral("Printer");

rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }

// Options the test changes; each goes back to what it was (or away again) when the guard ends,
// whichever way the test ends.
class OptionRestorer
{
public:
    // Must run before the option is changed, since it records the value found at the time of the
    // call. An option that does not exist is recorded with had as false, so that it can be removed
    // again later.
    void save(const QString& key, const QString& section)
    {
        m_saved.append({key, section, opt()->hasOption(key, section), opt()->getOptionData(key, section)});
    }
    // Walks the list from the first save to the last. If a key had been saved twice, the later
    // record would win, so each option belongs in the list once.
    ~OptionRestorer()
    {
        for (const Saved& s : m_saved) {
            if (s.had)
                opt()->updateOptionData(s.key, s.section, s.value);
            else
                opt()->removeOption(s.key, s.section);
        }
    }

private:
    struct Saved
    {
        QString key, section;
        bool had;
        QVariant value;
    };
    QList<Saved> m_saved;
};

// Filled by takeFlags. runFormularTest clears compare again when the case has no reference folder,
// so the flag then no longer tells what the test name asked for.
struct TestFlags
{
    bool prepare = false, compare = false, printNull = false, eDaten = false;
};

// Takes the flag parts out of the name's parts (one occurrence each).
TestFlags takeFlags(QStringList& parts)
{
    TestFlags f;
    // removeOne compares whole parts, so "FormularCompare" does not match inside
    // "FormularCompareElsterDrucknull". The latter alone sets printNull and leaves compare false.
    auto take = [&parts](const char* name) { return parts.removeOne(QLatin1String(name)); };
    f.prepare = take("FormularPrepare");
    f.compare = take("FormularCompare");
    f.printNull = take("FormularCompareElsterDrucknull");
    f.eDaten = take("eDaten");
    return f;
}

} // namespace

// "a" or "a-b" per part; 65535 stands for every form.
QList<int> formularTestFormNumbers(const QStringList& parts)
{
    // "12" gives 12, "3-5" gives 3, 4 and 5, and both together give 3, 4, 5, 12. A part that is no
    // number reads as 0 and so becomes 65535, which is why takeFlags has to remove the flag words
    // first.
    QList<int> numbers;
    for (const QString& part : parts) {
        const QStringList ab = part.split(QLatin1Char('-'));
        int a = ab.value(0).toInt();
        int b = ab.value(1).toInt();
        if (a == 0)
            a = 0xFFFF;
        // A missing or zero end means a single number: "7" has no second field, so b becomes 7.
        if (b == 0)
            b = a;
        // Form numbers are 16 bits; a wider range cannot name more forms.
        b = std::min(b, 0xFFFF);
        // A reversed range such as "5-3" adds nothing, and neither does "70000", whose end has
        // just been cut to 65535. Overlapping ranges add a number once.
        if (a > 0 && a <= b)
            for (int n = a; n <= b; ++n)
                if (!numbers.contains(n))
                    numbers << n;
    }
    // No parts, or only parts that added nothing, select every form instead of none.
    if (numbers.isEmpty())
        numbers << 0xFFFF;
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

namespace {

// The first matching state wins, in the order prevented, absent, to be printed, not to be printed.
// An owner other than BesitzerEhegatte is written as "Mann".
QString personText(QorServices::BesitzerType owner)
{
    using namespace QOR::global;
    const QString who = owner == QorServices::BesitzerEhegatte ? QStringLiteral("Frau") : QStringLiteral("Mann");
    if (getEDatenInfo(owner, EDATEN_VERHINDERT))
        return who + QStringLiteral(": eDaten-Ausgabe verhindert");
    if (!getEDatenInfo(owner, EDATEN_VORHANDEN))
        return who + QStringLiteral(": eDaten nicht vorhanden");
    if (getEDatenInfo(owner, EDATEN_DRUCKEN))
        return who + QStringLiteral(": eDaten drucken");
    return who + QStringLiteral(": eDaten nicht drucken");
}

// The empty result for a kind outside 1 to 6 is also the validity check: the callers test for it
// to log an error or to write an error text.
QString kindName(int kind)
{
    if (kind == 1 || kind == 2)
        return QStringLiteral("Grund-/Zusammenveranlagung");
    if (kind >= 3 && kind <= 6)
        return QStringLiteral("Einzelveranlagung");
    return QString();
}

// Hidden files count too. The order is unspecified, so callers must not depend on it, and a folder
// that does not exist gives an empty list.
QFileInfoList filesMatching(const QString& folder, const QStringList& filters)
{
    return QDir(folder).entryInfoList(filters, QDir::Files | QDir::Hidden, QDir::Unsorted);
}

QByteArray readText(const QString& path)
{
    // Text mode turns CR LF into LF while reading, so files that differ in their line ends only
    // compare as equal, and the sizes compared later are those after this conversion.
    QFile f(path);
    // A file that cannot be read counts as empty.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QByteArray();
    return f.readAll();
}

// Opens the ElsterData element that appendEDatenTrailer closes. It appends, so it has to run
// before the pages are written for the header to stand at the top of a new file.
void writeEDatenHeader(const QString& folder, const QString& postfix, int pageCount, int kind,
                       const QString& mann, const QString& frau)
{
    const QString name = QStringLiteral("elsterdata") + postfix + QStringLiteral(".xml");
    QStringList files;
    for (const QFileInfo& fi : filesMatching(folder, {QLatin1Char('*') + name}))
        files << fi.absoluteFilePath();
    // With no matching file yet, one is started under the plain name, without anything in front of
    // "elsterdata".
    if (files.isEmpty())
        files << QDir(folder).filePath(name);
    const QString kindText = kindName(kind).isEmpty() ? QStringLiteral("Unbekannt: Fehler") : kindName(kind);
    // The first arg call fills %1 and the second fills %2 to %4 in order, so the first eDaten
    // element holds the text for frau and the second the one for mann, the reverse of the
    // parameter order.
    const QString header = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<ElsterData>\n<eDatenInfo>\n"
                                          "<FormularSeitenAnzahl>%1</FormularSeitenAnzahl>\n"
                                          "<Veranlagungtest>%2</Veranlagungtest>\n<eDaten>%3</eDaten>\n"
                                          "<eDaten>%4</eDaten>\n</eDatenInfo>\n")
                               .arg(pageCount)
                               .arg(kindText, frau, mann);
    for (const QString& path : files) {
        if (!QOR::WholeFileWriter::appendAll(path, header.toUtf8()))
            rs_logWarning(QStringLiteral("eDaten-Datei %1 konnte nicht geschrieben werden.").arg(path));
    }
}

// Creates no file: without a match nothing is written. It must follow the last page, because
// whatever is appended afterwards would stand outside the root element.
void appendEDatenTrailer(const QString& folder, const QString& postfix)
{
    for (const QFileInfo& fi : filesMatching(folder, {QStringLiteral("*elsterdata") + postfix + QStringLiteral(".xml")})) {
        if (!QOR::WholeFileWriter::appendAll(fi.absoluteFilePath(), "</ElsterData>\n"))
            rs_logWarning(QStringLiteral("eDaten-Datei %1 konnte nicht geschrieben werden.").arg(fi.absoluteFilePath()));
    }
}

// Everything but .anl is called "Formular" in the log, the elsterdata .xml files included.
QString formKind(const QFileInfo& fi)
{
    return fi.suffix() == QLatin1String("anl") ? QStringLiteral("Anlage") : QStringLiteral("Formular");
}

} // namespace

// Works in two passes: from the references to find missing and changed files, then from the
// generated files to find new ones. What stays in the generated folder afterwards is what differs
// or is new, as equal files are deleted on the way.
void compareFormularFolders(const QString& referenceFolder, const QString& generatedFolder, const QString& postfix)
{
    // The postfix limits the comparison to one variant's files. An empty postfix widens the
    // patterns to every .frm and .anl file in the folder.
    const QStringList filters = QStringLiteral("*%1.frm;*%2.anl;*elsterdata%3.xml")
                                    .arg(postfix, postfix, postfix)
                                    .split(QLatin1Char(';'));
    const QDir generated(generatedFolder);
    for (const QFileInfo& ref : filesMatching(referenceFolder, filters)) {
        const QString kind = formKind(ref);
        const QString name = ref.completeBaseName();
        const QString genPath = generated.filePath(ref.fileName());
        if (!QFileInfo(genPath).isFile()) {
            rs_logError(QStringLiteral("FormularCompare: %1 \"%2\" wird nicht mehr erstellt!").arg(kind, name));
            continue;
        }
        const QByteArray a = readText(ref.absoluteFilePath());
        const QByteArray b = readText(genPath);
        if (QString::fromUtf8(a) == QString::fromUtf8(b)) {
            rs_logInfo(QStringLiteral("FormularCompare: %1 \"%2\" ist unverändert !").arg(kind, name));
            // The generated copy of an unchanged form is of no more use. The reference itself is
            // never touched.
            QFile::remove(genPath);
        } else if (a.size() == b.size()) {
            rs_logError(QStringLiteral("FormularCompare: %1 \"%2\" ist inhaltlich unterschiedlich !").arg(kind, name));
        } else {
            rs_logError(QStringLiteral("FormularCompare: %1 \"%2\" ist in der Größe unterschiedlich !").arg(kind, name));
        }
    }
    const QDir reference(referenceFolder);
    const QString eDatenFile = QStringLiteral("elsterdata") + postfix + QStringLiteral(".xml");
    for (const QFileInfo& gen : filesMatching(generatedFolder, filters)) {
        // An eDaten file without a reference is passed over silently, while a new form or
        // attachment is an error.
        if (QFileInfo(reference.filePath(gen.fileName())).exists() || gen.fileName().endsWith(eDatenFile))
            continue;
        rs_logError(QStringLiteral("FormularCompare: %1 \"%2\" wird neuerdings erstellt!").arg(formKind(gen), gen.completeBaseName()));
    }
    // Hidden and system entries count as content here, so the folder goes only when nothing at all
    // is left in it.
    if (generated.exists() && generated.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        QDir().rmdir(generatedFolder);
}

namespace {
// The lock of one case's form test, held while the folders are worked on. The lock file records
// its process, so a lock left by a run that died is taken over, and a live one is respected.
bool takeLock(QLockFile& lock)
{
    // Zero turns off expiry by age. With Qt's default of 30 seconds, a long but living test could
    // lose its lock to a second run.
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return true;
    qint64 pid = 0;
    QString host, app;
    // A lock file that names no process (left by an older program) does not block the test.
    if (lock.error() == QLockFile::LockFailedError && !lock.getLockInfo(&pid, &host, &app) && lock.removeStaleLockFile())
        return lock.tryLock(0);
    return false;
}
} // namespace

// An eDatenKind of 0 stands for a run without a variant. The result is not returned: differences
// and failures appear in the log only.
void rsDroMainWindow::runFormularTest(const QString& testName, const QString& casePath, int eDatenKind)
{
    OptionRestorer restore;
    // Restored in this order when the test ends.
    restore.save(QStringLiteral("Abgabeart"), Printer);
    restore.save(QStringLiteral("ElsterSigBelege"), Printer);
    restore.save(QStringLiteral("MITWIRK_AUSDRUCKEN"), QString());
    restore.save(QStringLiteral("MITWIRK_ALSZUSTELLVOLLMACHTBENUTZEN"), QString());
    restore.save(QStringLiteral("Vezavebescheid_Kommentar"), Printer);
    restore.save(QStringLiteral("Vezavebescheid_Belehrung"), Printer);

    // These fixed values make the output independent of the user's settings. They may change only
    // after the saves above, or the guard would restore the test's own values.
    opt()->updateOptionData(QStringLiteral("Vezavebescheid_Kommentar"), Printer, 1);
    opt()->updateOptionData(QStringLiteral("Vezavebescheid_Belehrung"), Printer, 1);
    opt()->updateOptionData(QStringLiteral("MITWIRK_AUSDRUCKEN"), QString(), 0);
    opt()->updateOptionData(QStringLiteral("MITWIRK_ALSZUSTELLVOLLMACHTBENUTZEN"), QString(), 0);
    opt()->updateOptionData(QStringLiteral("ElsterSigBelege"), Printer, 0);
    opt()->updateOptionData(QStringLiteral("Abgabeart"), Printer, 2u);

    // Put back by hand near the end and not by a guard, so an early return added in between would
    // leave the flags at 0.
    const unsigned long savedFlags = QOR::global::rs_getTestFlags();
    QOR::global::rs_setTestFlags(0);

    // Remembers that this run opened the log. A log that was already open belongs to the caller
    // and is not deleted at the end.
    bool openedLog = false;
    const QString openCase = getFName(0);
    if (!rs_isLogFile() && !openCase.isEmpty())
        openedLog = rs_openLogFile(openCase + QStringLiteral(".log"), false);

    // Skipping empty parts matters: a name with a leading dot would otherwise yield an empty part,
    // which counts as number 0 and so selects every form. "FormularCompare.12-14" ends up as the
    // compare flag and the numbers 12, 13 and 14.
    QStringList parts = testName.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const QString caseFile = casePath.isEmpty() ? openCase : casePath;
    TestFlags flags = takeFlags(parts);

    QString postfix;
    QString mann, frau;
    if (flags.eDaten) {
        // An invalid kind leaves the postfix empty. The error is logged below, but the run goes
        // on.
        if (eDatenKind >= 1 && eDatenKind <= 6)
            postfix = QOR::global::getEDatenPostfix(QOR::global::EDATEN_TEST(eDatenKind));
        mann = personText(QorServices::BesitzerStpfl);
        rs_logInfo(QStringLiteral("Ergebnis eDaten:[%1]").arg(mann));
        frau = personText(QorServices::BesitzerEhegatte);
        rs_logInfo(QStringLiteral("Ergebnis eDaten:[%1]").arg(frau));
        if (kindName(eDatenKind).isEmpty())
            rs_logError(QStringLiteral("eDaten-Test:Veranlagungs-Test-Art nicht/fehlerhaft angegeben"));
        else
            rs_logInfo(QStringLiteral("Veranlagungsart für eDaten-Test:%1").arg(kindName(eDatenKind)));
    }

    // Without one of the three modes the list stays empty, no pages are requested and no folder is
    // chosen further down.
    QList<int> numbers;
    if (flags.prepare || flags.compare || flags.printNull)
        numbers = formularTestFormNumbers(parts);

    auto logTry = [&testName](const char* step) {
        rs_logInfo(QStringLiteral("try %1").arg(testName + QLatin1String(step)));
    };
    // One list for all numbers, handed to each getSeiten call in turn. It stays empty when there
    // is no view controller or no form content, which later ends in the warning about missing
    // pages.
    declSlist<Identifikator> pages;
    ViewControllerBase* vc = getViewController();
    logTry(": getFInhalt()");
    if (FormularTypeBase* contents = vc ? vc->getFInhalt(true) : nullptr) {
        logTry(": new FormularApp()");
        std::unique_ptr<FormularApp> view(new FormularApp(this));
        logTry(": updateFormularInhalt()");
        view->updateFormularInhalt(contents, nullptr, nullptr, QString());
        for (int number : numbers) {
            logTry(": getSeiten()");
            contents->getSeiten(Identifikator(number, 0xFFFF, QorServices::BesitzerBeide, 0, 0), pages);
        }
        view.reset();
        const QList<QVariant> kinds = contents->getElsterStArtList(1, 3);
        // Changed for this session only, and left alone when the contents name no kinds.
        if (!kinds.isEmpty())
            opt()->updateOptionDataNotPersistent(QStringLiteral("ElsterStArtLst"), QStringLiteral("Private"), QVariant(kinds));
    }

    // For a case /d/F.abc the references lie in /d/Referenz/F.abc and the lock file is
    // /d/F.abc.formtest.lck. The file name with its suffix serves as folder name, so cases in one
    // directory do not mix.
    const QFileInfo caseInfo(caseFile);
    const QString folder = caseInfo.absolutePath();
    const QString name = caseInfo.fileName();
    const QString sep = QDir::separator();
    const QString referenceFolder = folder + sep + QStringLiteral("Referenz") + sep + name;
    const QString generatedFolder = folder + sep + QOR_DevDirectories::getTestGenerationSubDir() + sep + name;

    QLockFile lock(folder + sep + name + QStringLiteral(".formtest.lck"));
    if (!takeLock(lock)) {
        rs_logWarning(QStringLiteral("FormularTest: Test laeuft bereits in einem anderen Prozess! "));
    } else {
        // Stays empty when no mode was given, and then nothing is written. If several modes are
        // named, compare goes before prepare, and prepare before printNull.
        QString working;
        if (flags.compare) {
            working = generatedFolder;
            if (!QFileInfo(referenceFolder).isDir()) {
                rs_logWarning(QStringLiteral("FormularCompare: Kein Vergleichsverzeichnis [%1] - Referenzen im Generiert-Verzeichnis erzeugt")
                                  .arg(referenceFolder));
                // With nothing to compare against, the output is kept in the generated folder and
                // the comparison at the end is skipped.
                flags.compare = false;
                // An eDaten run keeps the folder, because the driver runs several variants into it
                // one after the other and a full removal would take the earlier variants' files
                // along.
                if (!flags.eDaten)
                    QDir(generatedFolder).removeRecursively();
                else
                    rs_logWarning(QStringLiteral("eDaten-Test: Kein Vergleichsverzeichnis [%1] - Referenzen werden im Generiert-Verzeichnis "
                                                 "erzeugt - ohne!!! selbiges vorher zu löschen!!! Ggf. Verzeichniss vorher löschen und "
                                                 "Test wiederholen")
                                      .arg(referenceFolder));
            }
        } else if (flags.prepare) {
            working = referenceFolder;
        } else if (flags.printNull) {
            working = QDir::currentPath();
        }
        if (!working.isEmpty()) {
            if (!QFileInfo(working).isDir())
                QDir().mkpath(working);
            else if (!flags.printNull)
                QOR::global::delfiles(working, QStringLiteral("*%1.anl*;*%2.frm;*elsterdata%3.xml;*.diff").arg(postfix, postfix, postfix), true);

            if (!pages.isEmpty()) {
                rs_logInfo(QStringLiteral("%1: %2 Dokumente gefunden [%3]").arg(testName).arg(pages.size()).arg(referenceFolder));
                // The count written is the number of pages found, including those the loop below
                // skips.
                if (flags.eDaten && !flags.printNull)
                    writeEDatenHeader(working, postfix, pages.size(), eDatenKind, mann, frau);
                for (const Identifikator& id : pages) {
                    if (!Seiten::isSeite(id) || !id.getExistiert())
                        continue;
                    if (!Seiten(id).testOut(working + sep, postfix))
                        rs_logWarning(QStringLiteral("%1: Seiten ohne Inhalt gefunden [%2]").arg(testName, referenceFolder));
                }
                if (!flags.printNull)
                    appendEDatenTrailer(working, postfix);
            } else {
                rs_logWarning(QStringLiteral("%1: Keine Druckseiten gefunden [%2]").arg(testName, referenceFolder));
            }
            // Also runs when no pages were found. Each reference is then reported as no longer
            // created.
            if (flags.compare)
                compareFormularFolders(referenceFolder, generatedFolder, postfix);
        }
        lock.unlock();
    }

    if (openedLog)
        rs_deleteLogFile();
    QOR::global::rs_setTestFlags(savedFlags);
    // The options go back when restore ends.
}

// Writes the references for the open case. The name carries no form numbers, so
// formularTestFormNumbers falls back to 65535, every form.
void rsDroMainWindow::formularTestPrepare()
{
    if (!developerSlotAllowed("formularTestPrepare"))
        return;
    // The cursor is reset only if this call set it, so that an outer wait cursor stays in place.
    const bool waitCursor = rs_setWaitCursor();
    rs_setTestModeTestId(QStringLiteral(".FormularPrepare"), QStringLiteral("T1000"));
    runFormularTest(QStringLiteral("FormularPrepare"), QString(), 0);
    rs_setTestModeTestId(QString(), QString());
    if (waitCursor)
        rs_unsetWaitCursor();
    qorMessageHinweis(this, QStringLiteral("Fertig"), false, QStringLiteral("Hinweis"));
}

void runFormularTestDriver(rsDroMainWindow* window, const QString& subMode)
{
    rs_logInfo(subMode);
    if (!window)
        return;
    // The dot is part of the search: a name that starts with "eDaten" takes the plain path with
    // kind 0.
    if (!subMode.contains(QLatin1String(".eDaten"))) {
        window->runFormularTest(subMode, QString(), 0);
        return;
    }
    PersonenList* persons = PN(ProjektIndex::activeIndex());
    const bool both = persons && persons->getBeideErklaerungenAbgabe();
    // Without a person list the joint variants 1 and 2 run, as they do when only one declaration
    // is filed.
    const QList<int> variants = both ? QList<int>{3, 4, 5, 6} : QList<int>{1, 2};
    const QString section = QStringLiteral("FileProperties");
    const QString mannKey = QStringLiteral("EDatenDruckenMann");
    const QString frauKey = QStringLiteral("EDatenDruckenFrau");
    const bool mann = opt()->getBoolOption(mannKey, section);
    const bool frau = opt()->getBoolOption(frauKey, section);
    for (int variant : variants) {
        const bool value = QOR::global::getEDatenTestCheck(QOR::global::EDATEN_TEST(variant));
        // Variants 5 and 6 set the option for frau, the others the one for mann. The other option
        // is not touched: during 5 and 6, mann keeps what variant 4 set.
        opt()->updateOptionData(variant == 5 || variant == 6 ? frauKey : mannKey, section, value ? 1 : 0);
        window->runFormularTest(subMode, QString(), variant);
    }
    // Both options are restored after the last variant, not between variants.
    opt()->updateOptionData(mannKey, section, mann ? 1 : 0);
    opt()->updateOptionData(frauKey, section, frau ? 1 : 0);
}
