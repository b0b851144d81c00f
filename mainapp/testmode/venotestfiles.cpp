// Test log lines, verify items, reference and generated files of the regression tests.
#include "mainapp/testmode/venotest.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/varlist.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/rsoptionsdict.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/text/datehelper.h"
#include "kcore20/text/stringlistcompare.h"
#include "kgui20/wizards/qorbelegabrufassistent_.h"
#include "kgui20/widgets/rswaitcursor.h"
#include "QorSdkCore/osversioninfo.h"
#include "QorSdkCore/wholefilewriter.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QTextStream>
#include <QUrl>
#include <algorithm>

namespace {
QString nativeClean(const QString& path) { return QOR::global::rs_toNativeSeparators(QDir::cleanPath(path)); }
QString lastErrorText() { return QOR::global::rs_getLastErrorWith(QString()); }

// Non-blank lines of a UTF-8 text file; exists/readable tell why there are none.
QStringList readReferenceLines(const QString& path, bool createOrRecreate, bool* exists)
{
    // The result is empty for a missing, an unreadable and a blank file alike; *exists is what
    // lets the caller tell a missing reference, which it may create, from one that is there but
    // gave no lines.
    QStringList lines;
    *exists = QFileInfo::exists(path);
    if (!*exists) {
        rs_logWarning(createOrRecreate ? QStringLiteral("Referenz-Datei nicht vorhanden. Diese wird jetzt automatisch erzeugt und steht beim nächsten Testlauf zur Verfügung. (Datei: %1)").arg(path)
                                       : QStringLiteral("Referenz-Datei nicht vorhanden. (Datei: %1)").arg(path));
        return lines;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        rs_logWarning(QStringLiteral("Referenz-Datei nicht zum Lesen geöffnet. (Datei: %1) (LastError: %2)").arg(path, lastErrorText()));
        return lines;
    }
    QTextStream in(&f);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // simplified() only decides whether the line is blank. The line itself is kept with its
        // leading and trailing blanks, so a difference in indentation still counts in the
        // comparison.
        if (!line.simplified().isEmpty())
            lines << line;
    }
    return lines;
}

// Writes the lines, each with "\n", as UTF-8 text, whole or not at all.
bool writeLines(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += l.toUtf8() + '\n';
    return QOR::WholeFileWriter::writeAll(path, bytes);
}

// A generated folder that is the case's folder or above it would be emptied with the cases in it.
bool generatedFolderIsSafe(const QString& caseFolder, const QString& generatedSub, const QString& generatedPath)
{
    // The name is checked before the path: it has to be one plain folder name. A blank name or "."
    // would mean the case's own folder, and ".." or a separator could lead out of it.
    if (generatedSub.trimmed().isEmpty() || generatedSub.contains(QLatin1Char('/')) || generatedSub.contains(QLatin1Char('\\'))
        || generatedSub == QLatin1String(".") || generatedSub == QLatin1String("..")) {
        rs_logFatalError(QStringLiteral("Generiert-Ordner \"%1\" ist kein Unterordner des Testfall-Ordners und wird nicht geleert. (Datei: %2)")
                             .arg(generatedSub, generatedPath));
        return false;
    }
    // Both paths are made absolute and cleaned so that the prefix test compares the same form. The
    // appended "/" matters: with base "/t/case", "/t/case/gen" passes, while "/t/case" itself and
    // the neighbour "/t/case2" are refused.
    const QString gen = QDir::cleanPath(QFileInfo(generatedPath).absoluteFilePath());
    const QString base = QDir::cleanPath(QFileInfo(caseFolder).absoluteFilePath());
    if (!gen.startsWith(base + QLatin1Char('/'))) {
        rs_logFatalError(QStringLiteral("Generiert-Ordner \"%1\" ist kein Unterordner des Testfall-Ordners und wird nicht geleert. (Datei: %2)")
                             .arg(generatedSub, generatedPath));
        return false;
    }
    return true;
}
} // namespace

// ---- Log form of a path ----------------------------------------------------------------------

QString mapTestDataPath(const QString& path)
{
    // On any other platform the path is returned unchanged, without the HTML of the two-line form
    // below.
    if (!QOR::OSVersionInfo::isPlatform(1))
        return path;
    QString second = path;
    const QString dataShare = qEnvironmentVariable("TELLUMAR_TESTSHARE_DATA");
    const QString mount = qEnvironmentVariable("TELLUMAR_TESTSHARE_MOUNT");
    const QString srcShare = qEnvironmentVariable("TELLUMAR_TESTSHARE_SRC");
    // An empty search text would match between all characters, so an unset variable has to skip
    // its replacement. An unset mount only removes the share prefix.
    if (!dataShare.isEmpty())
        second.replace(dataShare, mount);
    if (!srcShare.isEmpty())
        second.replace(srcShare, QStringLiteral("~/devel"));
    // The order counts: the share names are matched while the path still has its own separators,
    // then backslashes become slashes, and last every slash becomes an HTML entity. A path under
    // the source share thus ends as "~&#47;devel&#47;...".
    second.replace(QLatin1Char('\\'), QLatin1Char('/'));
    second.replace(QLatin1String("/"), QLatin1String("&#47;"));
    return QDir::toNativeSeparators(path) + QStringLiteral("<br>") + second;
}

// ---- Verify items ----------------------------------------------------------------------------

QStringList getVerifyExpressions(const QString& subMode) { return rs_verifyItems(subMode); }

void runVerifyExpressions(const QString& subMode)
{
    for (const QString& item : getVerifyExpressions(subMode)) {
        // The keyword is the last "as" after a blank; an "as" inside a field name stays.
        int at = -1;
        // Searches backwards from the end. "Basis > 0" contains "as" only after a "B", so at stays
        // -1 and the whole item is the expression. The condition i > 0 keeps at(i - 1) in range
        // and stops i - 1 from becoming -1, which lastIndexOf would take as "from the last
        // character".
        for (int i = item.lastIndexOf(QLatin1String("as")); i > 0; i = item.lastIndexOf(QLatin1String("as"), i - 1))
            if (item.at(i - 1) == QLatin1Char(' ')) {
                at = i;
                break;
            }
        QString expression = at < 0 ? item : item.left(at);
        const QString rest = at < 0 ? QString() : item.mid(at + 2);
        // A greater-than sign may be written in the item as an entity or as __GT__; both are
        // turned back before the parser sees the expression.
        expression.replace(QLatin1String("&gt;"), QLatin1String(">"));
        expression.replace(QLatin1String("__GT__"), QLatin1String(">"));
        // An item with nothing after the keyword, or without the keyword, reports as an error in
        // context 0.
        QString level = QStringLiteral("error");
        int context = 0;
        if (!rest.isEmpty()) {
            const int blank = rest.indexOf(QLatin1Char(' '));
            level = blank < 0 ? rest : rest.left(blank);
            if (blank >= 0) {
                bool ok = false;
                const int n = rest.mid(blank + 1).trimmed().toInt(&ok, 10);
                context = ok ? n : 0;
            }
        }
        bool failed = false;
        // A result of 0 is a valid FALSE, so failure to evaluate comes back separately in failed
        // and has to be tested first.
        const int result = rs_execute(expression, nullptr, &failed);
        if (failed) {
            // An expression that cannot be evaluated is an error whatever level the item names,
            // and the loop goes on with the next item.
            rs_logError(context, QStringLiteral("NICHT AUSWERTBAR <- ") + expression);
            continue;
        }
        // The level applies only to a true result; a false one is just information. An item
        // therefore has to describe the condition that should be reported.
        if (result == 0) {
            rs_logInfo(context, QStringLiteral("FALSE <- ") + expression);
            continue;
        }
        const QString line = QStringLiteral("TRUE <- ") + expression;
        // A level word other than these three is not dropped but logged as a fatal error.
        if (level == QLatin1String("error"))
            rs_logError(context, line);
        else if (level == QLatin1String("warning"))
            rs_logWarning(context, line);
        else if (level == QLatin1String("info"))
            rs_logInfo(context, line);
        else
            rs_logFatalError(context, line);
    }
}

bool beginCheckLog(bool* testFlag, const QString& logPath)
{
    // The flag is handed to endCheckLog later, so that both ends of the check take the same branch
    // even if the test state changes in between. A null pointer is accepted.
    if (testFlag)
        *testFlag = rs_isAnyTest();
    // In a test the running log stays in use: no file is opened and no wait cursor is set, yet the
    // check may go ahead.
    if (rs_isAnyTest())
        return true;
    // The wait cursor is set only after the file is open, so a false return leaves nothing to undo
    // and endCheckLog must not follow it.
    if (!rs_openLogFile(logPath, false))
        return false;
    rs_setWaitCursor();
    return true;
}

void endCheckLog(bool testFlag, const QString& logPath)
{
    // In a test beginCheckLog neither set a cursor nor opened a log, so there is nothing to take
    // back or show.
    if (testFlag)
        return;
    rs_unsetWaitCursor();
    rs_deleteLogFile();
    if (logPath.isEmpty())
        return;
    // The window has no parent and show() returns at once, so WA_DeleteOnClose is what frees it
    // when the user closes it.
    auto* browser = new QTextBrowser();
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setObjectName(QStringLiteral("CheckSpelling"));
    browser->setGeometry(20, 20, 1024, 600);
    browser->setWindowTitle(QStringLiteral("CheckSpelling: ") + logPath);
    browser->setSource(QUrl::fromLocalFile(logPath));
    browser->show();
}

// ---- Line reference files ------------------------------------------------------------------

void compareLinesWithReference(QStringList generated, const QString& referenceIn, const QString& generatedIn,
                               bool create, bool recreate)
{
    const QString reference = nativeClean(referenceIn);
    const QString generatedPath = nativeClean(generatedIn);
    // The reference is read without its blank lines, so they have to go here too; otherwise one
    // blank generated line would be a lasting difference.
    generated.erase(std::remove_if(generated.begin(), generated.end(), [](const QString& l) { return l.simplified().isEmpty(); }),
                    generated.end());
    bool exists = false;
    QStringList ref = readReferenceLines(reference, create || recreate, &exists);
    QStringList sorted = ref;
    std::sort(sorted.begin(), sorted.end());
    // Line order carries no meaning in this comparison, but repeated lines do, as lists and not
    // sets are compared. A missing or unreadable reference gives an empty list, which equals its
    // sorted copy, so nothing is written for it here.
    if (sorted != ref) {
        if (!writeLines(reference, sorted))
            rs_logWarning(QStringLiteral("Referenz-Datei konnte NICHT zum Neusortieren geöffnet werden. (Datei: %1) (LastError: %2)")
                              .arg(reference, lastErrorText()));
        else if (QFileInfo::exists(reference))
            rs_logWarning(QStringLiteral("Referenz-Datei neu sortiert. (Datei: %1)").arg(reference));
        else
            rs_logWarning(QStringLiteral("Referenz-Datei NICHT neu sortiert. (Datei: %1) (LastError: %2)").arg(reference, lastErrorText()));
    }
    std::sort(generated.begin(), generated.end());
    // Equal data ends the test without a generated file. The exception is two empty lists with no
    // reference file: that case goes on, so that an empty reference can be created.
    if (sorted == generated && !(sorted.isEmpty() && !exists))
        return;
    // True when the reference has no lines to lose, or when recreate asks for a new one. With
    // reference {a}, generated {a, b} and no recreate it is false, and the difference is logged as
    // an error below.
    const bool replaceable = (sorted.isEmpty() && !generated.isEmpty()) || (sorted.isEmpty() && generated.isEmpty() && !exists) || recreate;
    // create alone writes only where no file exists. A reference that exists but gave no lines is
    // left as it is unless recreate is set, and falls to the warning in the next branch.
    if (replaceable && ((create && !exists) || recreate)) {
        if (!writeLines(reference, generated))
            rs_logWarning(QStringLiteral("Referenz-Datei nicht zum Schreiben geöffnet. (Datei: %1) (LastError: %2)").arg(reference, lastErrorText()));
        else if (QFileInfo::exists(reference))
            rs_logWarning(QStringLiteral("Referenz-Datei automatisch erstellt, Kopie der Generiert-Datei wurde in Referenz-Ordner erzeugt. Bitte Test erneut laufen lassen. (Datei: %1)").arg(reference));
        else
            rs_logWarning(QStringLiteral("Referenz-Datei NICHT automatisch erzeugt. (Datei: %1) (LastError: %2)").arg(reference, lastErrorText()));
    } else if (replaceable) {
        rs_logWarning(QStringLiteral("Referenz-Datei nicht vorhanden, bitte ggf. Generiert-Datei in Referenz-Ordner kopieren. (Datei: %1)").arg(generatedPath));
    } else {
        rs_logError(QStringLiteral("Generierte und referenzierte Daten sind unterschiedlich. (Datei: %1)").arg(generatedPath));
    }
    // Reached on every path except equality, also after the reference was just created, so the
    // generated data can be looked at beside the log line.
    if (!writeLines(generatedPath, generated))
        rs_logWarning(QStringLiteral("Datei nicht zum Schreiben geöffnet. (Datei: %1) (LastError: %2)").arg(generatedPath, lastErrorText()));
}

void compareVarlistWithReference(const DatenBase* element, unsigned long status, const QString& referencePath,
                                 const QString& generatedPath, bool create, bool recreate, bool complete)
{
    // The writers' line order does not matter, because the comparison sorts. status has an effect
    // only when complete is false.
    QStringList lines;
    if (complete)
        Varlist::writeVarlistComplete(element, lines, true, QString());
    else
        Varlist::writeVarlistDatapathValues(lines, element, QStringLiteral("Root"), status);
    compareLinesWithReference(lines, referencePath, generatedPath, create, recreate);
}

// ---- Reference folders ---------------------------------------------------------------------

QString referenceFolderOf(const QString& caseFile, const QString& subFolder)
{
    // Cleaning the path also drops a trailing separator, so an empty subFolder yields the case's
    // own folder. That is why the generated folder is checked before it is emptied.
    return nativeClean(QFileInfo(caseFile).absolutePath() + QDir::separator() + subFolder);
}

namespace {
// Steps shared by the folder preparation and the deletion test; oldReference: also remove
// "<base name>.txt" of an existing reference folder.
void prepareFolders(const QString& caseFile, const QString& referenceSub, const QString& generatedSub, bool oldReference)
{
    const QFileInfo fi(caseFile);
    const QString folder = fi.absolutePath();
    const QString ref = referenceFolderOf(caseFile, referenceSub);
    const QString gen = referenceFolderOf(caseFile, generatedSub);
    // mkdir makes a single level below the case's folder. A failure is only logged and the
    // preparation goes on, so callers cannot rely on the folder being there.
    if (!QFileInfo(ref).isDir()) {
        if (!QDir(folder).mkdir(referenceSub))
            rs_logWarning(QStringLiteral("Referenz-Ordner nicht erstellt (Datei: %1) (LastError: %2)").arg(ref, lastErrorText()));
    } else if (oldReference) {
        // completeBaseName cuts only the last extension: for "a.b.c" the file removed is
        // "a.b.txt".
        const QString old = nativeClean(ref + QDir::separator() + fi.completeBaseName() + QStringLiteral(".txt"));
        if (QFileInfo::exists(old)) {
            if (!QFile::remove(old))
                rs_logWarning(QStringLiteral("Alte Referenz-Datei nicht gelöscht. (Datei: %1) (LastError: %2)").arg(old, lastErrorText()));
        }
    }
    // This check must stay ahead of both the creation and the emptying. By this point the
    // reference folder has already been handled, so a refusal affects only the generated one.
    if (!generatedFolderIsSafe(folder, generatedSub, gen))
        return;
    // A folder that was just created, or could not be, has nothing to empty.
    if (!QFileInfo(gen).isDir()) {
        if (!QDir(folder).mkdir(generatedSub))
            rs_logWarning(QStringLiteral("Generiert-Ordner nicht erstellt (Datei: %1) (LastError: %2)").arg(gen, lastErrorText()));
        return;
    }
    // A link in the generated folder is removed as a link; what it points to stays.
    QDir dir(gen);
    // Only files are listed, hidden and system entries included; subfolders and their contents
    // stay. A file that cannot be removed is logged and the rest still go.
    for (const QString& name : dir.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Unsorted))
        if (!dir.remove(name))
            rs_logWarning(QStringLiteral("Generiert-Datei nicht entfernt. (Datei: %1) (LastError: %2)").arg(name, lastErrorText()));
}
} // namespace

void prepareReferenceFolders(const QString& caseFile, const QString& referenceSub, const QString& generatedSub)
{
    // The last argument also removes the old "<name>.txt" reference; the deletion test passes
    // false and so keeps it.
    prepareFolders(caseFile, referenceSub, generatedSub, true);
}

QMap<QString, QString> readKeyValueLines(const QStringList& lines)
{
    QMap<QString, QString> map;
    const QString sep = QStringLiteral(" = ");
    for (const QString& line : lines) {
        const int at = line.indexOf(sep);
        // "a = b = c" gives key "a" and value "b = c". "x=1" has no separator with blanks and is
        // skipped, and so is a line that starts with the separator, as its key would be empty.
        if (at > 0)
            map.insert(line.left(at), line.mid(at + sep.size()));
    }
    return map;
}

void runVaStDeleteTest(const QString& caseFile, bool createReferenceIfMissing)
{
    const QFileInfo fi(caseFile);
    if (!fi.exists())
        return;
    const QString generatedSub = QOR_DevDirectories::getTestGenerationSubDir();
    const QString ref = referenceFolderOf(caseFile, QStringLiteral("Referenz"));
    const QString gen = referenceFolderOf(caseFile, generatedSub);
    const QString name = fi.completeBaseName() + QStringLiteral("_daten_loeschen.txt");
    const QString refFile = ref + QDir::separator() + name;
    const QString genFile = gen + QDir::separator() + name;
    // Runs before the reference is looked up and empties the generated folder, so result files of
    // an earlier run do not remain beside the new ones.
    prepareFolders(caseFile, QStringLiteral("Referenz"), generatedSub, false);

    QStringList reference;
    bool refExists = QFileInfo::exists(refFile);
    if (!refExists) {
        rs_logWarning(createReferenceIfMissing ? QStringLiteral("Referenz-Datei nicht vorhanden. Diese wird jetzt automatisch erzeugt und steht beim nächsten Testlauf zur Verfügung. (Datei: %1)").arg(refFile)
                                               : QStringLiteral("Referenz-Datei nicht vorhanden. (Datei: %1)").arg(refFile));
    } else {
        QFile f(refFile);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            rs_logWarning(QStringLiteral("Referenz-Datei nicht zum Lesen geöffnet. (Datei: %1) (LastError: %2)").arg(refFile, lastErrorText()));
        } else {
            QTextStream in(&f);
            in.setCodec("UTF-8");
            // Unlike the line comparison above, blank lines are kept here and the reference is not
            // sorted.
            while (!in.atEnd())
                reference << in.readLine();
        }
    }
    // Captures nothing and asks for the active case at each call, so the two calls below list its
    // state before and after the test calculation. Sorting makes the lists independent of the
    // order in which the data are walked.
    auto paths = [] {
        QStringList list;
        Varlist::writeVarlistDatapath(list, GetVezavePtrGlobal(ProjektIndex::activeIndex()), true, false, QStringLiteral("Root"), 1,
                                      0, true, true, false);
        std::sort(list.begin(), list.end());
        return list;
    };
    const QStringList before = paths();
    qorBelegabrufAssistent_::testCalcVaSt(fi.absolutePath());
    // Has to run before the second listing, so that elements left empty by the calculation are
    // removed first and do not count as remaining data.
    if (Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex()))
        v->killAllEmpty();
    const QStringList after = paths();
    // Without reference lines the new state becomes the reference and the run ends without a
    // comparison; only the next run can find a difference.
    if (reference.isEmpty() && createReferenceIfMissing) {
        writeLines(refFile, after);
        return;
    }
    // Compared whenever a reference exists, also when the test calculation changed nothing.
    if (!refExists && QOR::global::cmpStringSlist(before, after) == 0)
        return;
    // If the file is missing and was not to be created, this point is reached only when the
    // calculation changed the list; the difference is then taken against an empty reference.
    QStringList diff = QOR::global::diffStringSlist(reference, after);
    if (diff.isEmpty())
        return;
    std::sort(diff.begin(), diff.end());
    // Two files are written: the full new list, which can serve as a new reference, and the
    // differences alone. The error line names the latter.
    writeLines(genFile, after);
    const QString diffFile = gen + QDir::separator() + fi.completeBaseName() + QStringLiteral("_daten_loeschen_diff.txt");
    writeLines(diffFile, diff);
    rs_logError(QStringLiteral("Generierte und referenzierte Daten sind unterschiedlich. (Datei: %1)").arg(diffFile));
}

// ---- Case-age check --------------------------------------------------------------------------

void rsDroMainWindow::checkCaseAge(const QString& mode)
{
    const QStringList parts = mode.split(QLatin1Char('.'));
    // Exactly one dot is allowed: "Name.30" gives a limit of 30 days, while "Name" and "Name.3.0"
    // end the check with a fatal line.
    if (parts.size() != 2) {
        rs_logFatalError(QStringLiteral("Test-Mode-String hat nicht den Aufbau <Testname>.<maximales Fallalter in Tagen>"));
        return;
    }
    bool ok = false;
    int days = parts.at(1).toInt(&ok);
    if (!ok) {
        rs_logFatalError(QStringLiteral("Die Anzahl der Tage im Test-Mode-String ist keine Zahl. Test wird fortgeführt mit dem Default von 5 Tagen"));
        // toInt leaves 0 in days on failure, which would report every case created before today;
        // the default replaces it and the check goes on.
        days = 5;
    }
    rsOptionsDict* dict = rsOptionsGlobal::getOptionsDict(QStringLiteral("FileProperties"));
    if (!dict) {
        rs_logFatalError(QStringLiteral("Kein Fallinfo-Dict"));
        return;
    }
    // The limit is today minus the number of days. With 30 days on 31 March it is 1 March, and
    // since the test below is "earlier than", a case created on 1 March still passes.
    const QDate limit = DateHelper::incDate(DateHelper::today().toQDate(), -days, 0, 0);
    const QVariant createdValue = dict->getData(QStringLiteral("FallErstelltAmDatum"), QString());
    // The stored value may be a date or a text, so three readings are tried in turn: the variant's
    // own conversion, DateHelper's text form, then ISO. Each later one runs only if the date is
    // still invalid.
    QDate created = createdValue.toDate();
    if (!created.isValid())
        created = DateHelper::fromString(createdValue.toString());
    if (!created.isValid())
        created = QDate::fromString(createdValue.toString(), Qt::ISODate);
    // A creation date that none of the readings understands skips the age test without a log line;
    // the origin and sample-case checks below still run.
    if (created.isValid() && created < limit)
        rs_logError(QStringLiteral("Fall ist älter als %1 Tage. Er wurde erstellt am %2 mit der Version (%3).")
                        .arg(days)
                        .arg(DateHelper::getString(created))
                        .arg(dict->getData(QStringLiteral("FallErstelltMitVersion"), QString()).toString()));
    const QString origin = dict->getData(QStringLiteral("FallHerkunftIntern"), QString()).toString();
    // The comparison ignores case. A missing origin is an empty text, which does not start with
    // "neu", so it gives the warning too.
    if (!origin.toLower().startsWith(QLatin1String("neu")))
        rs_logWarning(QStringLiteral("Fall wurde nicht neu angelegt, sondern stammt aus einer Datenübernahme :") + origin);
    // Any non-empty text counts as set, even "0". This check and the next are independent, so one
    // case can log both errors.
    if (!dict->getData(QStringLiteral("Musterfall"), QString()).toString().isEmpty())
        rs_logError(QStringLiteral("Fall wurde mittels Musterfallkonfigurator erstellt."));
    if (!dict->getData(QStringLiteral("VaStFall"), QString()).toString().isEmpty())
        rs_logError(QStringLiteral("Fall wurde mittels Musterfallkonfigurator (VaSt) erstellt."));
}
