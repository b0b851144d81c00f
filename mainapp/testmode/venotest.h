#pragma once
// The regression run of the test mode and its support functions: log lines and verify items,
// reference and generated files, the input/output, calculation and save-and-reload tests.
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include "QorSdkCore/logger.h"
#include <QList>

class DatenBase;
class ElsterErrorZeile;
class QIODevice;
class QTextStream;
class rsDroMainWindow;
class TellumarParameter;
class VenoIni;
class Va0000_;
class qorJahresvezaveData;
class qorElsterTaxData;

// The text under which the tests log a test file (the context of rs_logSetKontext): the path
// itself; on the developers' Windows machines also the form of the path on their second
// platform (share prefixes from the environment: TELLUMAR_TESTSHARE_DATA with
// TELLUMAR_TESTSHARE_MOUNT, and TELLUMAR_TESTSHARE_SRC).
QString mapTestDataPath(const QString& path);

// Verify items of a sub-mode ("verify=EXPRESSION-PART;"), in order.
QStringList getVerifyExpressions(const QString& subMode);
// Evaluates every verify item on the active case; one log line each.
void runVerifyExpressions(const QString& subMode);
// Lets the calling thread's crash handling run (an access violation).
[[noreturn]] void triggerCrash();
// The log of an interactive developer check goes into its own file (outside a test mode) and
// is shown when the check ends.
// False when the log file cannot be opened (the log then stays where it was).
bool beginCheckLog(bool* testFlag, const QString& logPath);
void endCheckLog(bool testFlag, const QString& logPath);

// Compares the variables of element (complete: all with their names; otherwise those selected
// by status, with their data paths) with a line reference file; logs the findings, keeps the
// reference sorted, creates or recreates it on request and writes the generated file.
void compareVarlistWithReference(const DatenBase* element, unsigned long status, const QString& referencePath,
                                 const QString& generatedPath, bool createIfMissing, bool recreate, bool complete);
// The same comparison for lines already made (the generated data of another writer).
void compareLinesWithReference(QStringList generated, const QString& referencePath, const QString& generatedPath,
                               bool createIfMissing, bool recreate);

// The reference folder and the generated folder beside a case file, native separators.
QString referenceFolderOf(const QString& caseFile, const QString& subFolder);
// Prepares both folders before a test writes into them (the old reference "<name>.txt" goes,
// the generated folder is emptied). A generated folder at or above the case's folder is refused.
void prepareReferenceFolders(const QString& caseFile, const QString& referenceSub, const QString& generatedSub);
// Deletion test of the pre-filled receipt data of the active case.
void runVaStDeleteTest(const QString& caseFile, bool createReferenceIfMissing);
// Lines "key = value" as a map (first " = " after position 0; later keys win).
QMap<QString, QString> readKeyValueLines(const QStringList& lines);

// Writes each string and "\n" into a writable device (nothing when it is not writable).
void writeStringList(QIODevice* device, const QStringList& lines);
// Writes the strings so into a file, whole or not at all; false when it was not written.
bool writeStringListFile(const QString& path, const QStringList& lines);
// Appends the items as a titled HTML list; answers their number (an empty list adds nothing).
// The first backup copy of a case file: "backup/<name>.backup" beside it (never overwritten);
// true when it exists afterwards or the file does not, false (with an assertion) otherwise.
bool erzeugeBackupKopie(const QString& path);
// The numbered form ids (key to number text) as "number;key" lines, ascending, short gaps filled
// with "___LEER___"; false when no key has a number or the file was not written.
bool writeFormIdCsv(const QHash<QString, QString>& ids, const QString& path);
class rsDroMainWindow;
// Developer commands 122-128: sample or JSON objections and annual returns, previewed,
// validated or sent as a test and printed.
void debugElsterTestAction(rsDroMainWindow* w, int id);
int appendHtmlList(const QStringList& items, const QString& title, QString& target);

// Developer slots are reached by name; outside developer mode they only log the refusal.
bool developerSlotAllowed(const char* slot);

// The runner's form test: once with variant 0, or with ".eDaten" in the sub-mode once per
// eDaten variant of the case (1, 2 or, with separate declarations, 3 to 6), the case's two
// print switches set for each and put back afterwards.
void runFormularTestDriver(rsDroMainWindow* window, const QString& subMode);
// The form test's comparison of a generated folder with its reference folder (page files and
// eDaten lists of the postfix): every difference an error line, equal files deleted from the
// generated folder, which goes when it is empty.
void compareFormularFolders(const QString& referenceFolder, const QString& generatedFolder, const QString& postfix);
// The form numbers of the form test's name parts (flags taken out): "a" or "a-b" each, a part
// that is no number (or a = 0) stands for every form (65535); sorted, without repeats.
QList<int> formularTestFormNumbers(const QStringList& parts);

// The help search-index test of the run on the open case (sub-mode "HelpSearchIndexTest..."):
// 1 when a fatal line ended it (the run ends then), else 0.
int runHelpSearchIndexTest(rsDroMainWindow* window, const TellumarParameter* params);
// How long it waits for a generation of another process: maxPolls times intervalMs (tests).
void setHelpSearchIndexWait(int intervalMs, int maxPolls);
class rsSearchResults;
// One word's block of the help-index test and its reference, ending with "[SEARCHWORDEND]"
// (no line feed after it); results collects the four engines' hits (the index search only
// with withIndex).
QString renderHelpSearchBlock(const QString& word, rsSearchResults& results, bool withIndex);
// "<case folder>/testgen/<case file name>_searchRef.testref"
QString helpSearchReferencePath(const QString& caseFile);

// The GUI test and the print test of the run: the main window in the event loop until the
// dialog test or the print slot ends it.
void runGuiTest(rsDroMainWindow* window);
void runPrintTest(rsDroMainWindow* window, const QString& subMode);

// ---- Support of the test sends and the runner ------------------------------------------------

// Whether data, compressed, stays within a limit in KB (the compressed size rounded down to
// whole KB).
struct CompressedSizeCheck
{
    CompressedSizeCheck(quint64 limitKB, const QByteArray& data);
    bool withinLimit;
    quint64 limit;
    qint64 compressedSize;
};

// A log stream that hands its text to logger at level (2 critical, 3 warning, 4 info,
// 5 debug) with the category; a missing or disabled logger and other levels drop it.
QOR::Logging::Logger::LoggerStream makeLoggerStream(QOR::Logging::Logger* logger, const QString& category, int level);
// The software certificate of the test sends: <test-data root or current folder>/elster.test/
// test-vast-soft-pse2.pfx, native separators; whether it exists is the caller's check.
QString testCertificatePath();
// Copies the error lines of an ELSTER core into the test log (a hint record of kind 2 as an
// information line, every other line as an error); answers their number.
int logElsterErrorLines(const QList<ElsterErrorZeile>& lines);
// Whether a test send may go ahead: ELSTER takes the data type (of the advance return, or
// without one of the program mode) in the current tax year, is not blocked on the server
// (asked only with checkSenden) and its version check passes. A refusal is one log line.
bool checkElsterDatenart(const Va0000_* voranmeldung, bool checkSenden);
// Sub-test "createElsterAPIJSON": each ELSTER API data set of a filing as a file beside the
// case, <case file>.<owner>.<type>[_n].json (n: the earlier sets of that type).
void createElsterAPIJSON(const qorJahresvezaveData& data);
// The same for the one data set of an advance return.
void createElsterAPIJSON(const qorElsterTaxData& data);
QString elsterApiJsonName(const QString& casePath, int owner, const QString& typeName, int earlier);

// Protocol files of the active case. request is KIND or KIND#path; without a path the file is
// <writable home><baseName>.<KIND>. The kinds: "protokol..." the action protocol, "db_useddlg"
// the dialogs the case's data use, "navi..." the dialog tree (case-insensitive beginnings).
void writeProtokollFile(const QString& baseName, const QString& request);
void writeProtokollByKind(QTextStream& out, const QString& kind);
void writeDbProtokoll(DatenBase* root, QTextStream& out, const QString& kind);
void writeTestProtokoll(DatenBase* element, QTextStream& out, int mode);

// Where the conversion run saves a case: the case path with the new extension in place of an
// extension of up to three letters of the file name (a longer one stays in front).
QString conversionTarget(const QString& casePath, const QString& newExtension);
// The action protocol of the active case as XML beside the case file (<case file>.proto);
// false when the file could not be written.
bool exportCaseProtocol(const QString& casePath);

// The regression runner: the choice and order of the tests of a run. The steps that touch the
// program are virtual so a test can record them.
class RegressionRunner
{
public:
    enum Step {
        PaluJson, Palu, ElsterFormularImport, DueIntelligence, ProtocolExport,
        CheckBeta, Verify, Gui, Print, Formular, Calculation, CalcGeht, CalcPlausi, CalcEue, EurUebernahme,
        CalcGef, CsvImport, ConversionSave, ElsterKennziffern, ConvertProtokoll, HelpSearchIndex, SaveReload,
        OrvikWeb, CalcVaSt, VaStDelete, DefaultDump, Consistency, EueCheck, Restore
    };
    RegressionRunner(rsDroMainWindow* window, VenoIni* ini, TellumarParameter* parameters);
    virtual ~RegressionRunner() = default;

    // Runs the whole test over the list (filled from the parameters); 1 when the case processed
    // last loaded.
    int run(QStringList& files);

    // The structure dump of the current case (filled by the default input/output step).
    QStringList& structureDump() { return m_dump; }
    QString currentCase() const { return m_case; }

protected:
    virtual QString subMode() const;
    // Reads the case header, switches the mode, sets the program id.
    virtual void prepareCase(const QString& path);
    // Opens the case through the main window's open flow; non-zero when loaded.
    virtual int openCase(const QString& path, bool convert);
    // One test step on the current case (arg: the takeover comparison's name); the result is
    // the loaded flag of the save-and-reload test (-1: it saved nothing) and 1 for a help-index
    // test with fatal errors.
    virtual int runStep(Step step, const QString& arg);
    virtual void writeLastProject(const QString& path);

    // Steps of the chain that are not part of this build: a warning naming the test.
    static void missingTest(const QString& name);

    rsDroMainWindow* m_window;
    VenoIni* m_ini;
    TellumarParameter* m_params;

private:
    // The chain of named tests; false when the run ends there (result in *runResult).
    bool namedTests(bool& loaded, bool& lastProject, int* runResult);
    int saveAndReload();
    void calculationTest();
    void ioSubTest(Step step);
    void protocolExport(const QString& arg);
    void conversionSave();
    void elsterKennziffernTest();
    void compareClassTest(Step step, const QString& name);
    QStringList m_dump;
    QString m_case;
    QStringList m_files;   // the run's case or test files
    bool m_fatalEnd = false;   // a fatal line ended the run: the end-of-run steps still run
};
