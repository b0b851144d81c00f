// The import tests of the test mode: partner form data (JSON and the read service), the
// ElsterFormular export files, the comparison tool of the partner import with reference cases,
// and the data-takeover intelligence test.
#include "qorplatformapi512/folders.h"
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/data/varlist.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/jahresvezavedata.h"
#include "kcore20/globalinst.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/program/project.h"
#include "kgui20/dataview/formularapp.h"
#include "kgui20/dataview/rsdialogobserver.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "kgui20/dialogs/rsmessages.h"
#include "kgui20/elster/qorelstertaxcore.h"
#include "kgui20/elster/qorelstertaxgui.h"
#include "kgui20/mainwindow/rsmainprogressbar.h"
#include "kgui20/navigation/rsduestatus.h"
#include "kgui20/rscommonapplication.h"
#include "kimp20/palu.h"
#include "kkont20/kontoglobal.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"
#include "QorSdkCore/wholefilewriter.h"
#include "QorSdkCrypto/aescrypt.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextCodec>
#include <QThread>
#include <QUuid>
#include <algorithm>

namespace {
// Runs the import tests and the comparison tool on the one active case that
// ProjektIndex::activeIndex() names. The tests walk their file list: they set the log context to
// the file, clear the case, import or load into it, and compare the outcome with a stored
// reference, reporting findings through the log and not through a return value. Because the case
// is shared, the order clear, import, compute has to be kept, and a result must be read before the
// next load replaces it. The helpers in the unnamed namespaces hold the steps that several tests
// have in common, while runPaluVergleich works interactively and ends in a table file.
void paluLogTry(const QString& step) { rs_logInfo(QStringLiteral("try %1").arg(step)); }

// Looked up afresh at each call, so the result follows a change of the active index; it can be
// null.
Vezave* paluActiveCase() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }

void paluClearCase(int all)
{
    // Without an active case there is nothing to clear and the helper returns silently. The
    // argument goes to ClearAll alone; the second call uses 0 whatever the caller passed.
    if (Vezave* v = paluActiveCase()) {
        v->ClearAll(all);
        v->Clear(0);
    }
}

// The whole file as UTF-8 text; false when it cannot be opened.
bool paluReadText(const QString& path, QString& text)
{
    // Opened without the Text flag, so carriage returns stay in the text. On failure the caller's
    // string is left as it was, and an empty file counts as a success with empty text.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Bytes that are not valid UTF-8 become replacement characters here and are not reported as a
    // failure.
    text = QString::fromUtf8(f.readAll());
    return true;
}

bool paluReadBytes(const QString& path, QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    return true;
}

// Only 1 selects the prefilled kind; any other number, such as 0 or 2, falls back to the
// declaration kind.
DatenBase::PaluType paluTypeOf(int value) { return value == 1 ? DatenBase::PaluVorausgefuellt : DatenBase::PaluErklaerung; }

// Imports the JSON form data and applies them to the active case (the "Palu" test's steps);
// false after the step's log line when any step failed.
bool paluImportIntoCase(const QString& text)
{
    QorImport::PaluImportHeader header;
    QorImport::ElsterFelder fields;
    // Errors come on two levels: the return code tells whether the import call itself worked, and
    // the header's error number, looked at only after a code of 0, carries an error delivered with
    // the data.
    const int code = QorImport::Palu::import(text, 0, header, fields);
    if (code != 0) {
        rs_logError(QorImport::PaluImportInterface::mapErrorCode(code));
        return false;
    }
    // True for any year other than the program's own, not just an earlier one: with a program year
    // of 2020, both 2019 and 2021 give true.
    const bool vorjahr = header.getVZ() != QOR::global::GetGlobal()->getVezavejahr_4(0);
    if (header.getErrorNr() != 0) {
        rs_logError(header.getErrorMessage());
        return false;
    }
    // This is the step that hands the fields on to the case; everything before it works on the
    // local header and fields. The header's own type and its source type are mapped separately.
    if (QorImport::ElsterKennziffernImport::import(fields, vorjahr, paluTypeOf(header.getTyp()), paluTypeOf(header.getSourceTyp())) != 0) {
        rs_logError(QStringLiteral("Import fehlgeschlagen."));
        return false;
    }
    return true;
}

// The computation of the active case compared with the reference of the test file.
void paluCompareComputation(const QString& testFile)
{
    // Both a missing computation object and a computation that yields no tree end in the same log
    // text, so the "try" line before it tells which of the two was reached.
    ZeigeVezave* zv = ProjektIndex::activeIndex().getVezaveberechnungPtr();
    if (!zv) {
        rs_logError(QStringLiteral("Vezaveberechnung ist nicht initialisiert."));
        return;
    }
    paluLogTry(QStringLiteral("compareDOMTree"));
    // The need for a computation is set by hand, so that the result belongs to the values just
    // imported and not to an earlier computation.
    zv->setBerechnungNoetig(true);
    if (TVezave* tv = zv->VezaveBerechnungAusFall(true))
        tv->compareDOMTree(QFileInfo(testFile), false, false, true, false, true);
    else
        rs_logError(QStringLiteral("Vezaveberechnung ist nicht initialisiert."));
}

// The tax result of the active case, computed afresh; false (with the error line) when there is
// no computation.
bool paluComputedResult(double* value)
{
    // On failure the target of the pointer is not written, so the caller has to initialise it;
    // runPaluVergleich starts both of its values at 0.0.
    ZeigeVezave* zv = ProjektIndex::activeIndex().getVezaveberechnungPtr();
    TVezave* tv = nullptr;
    if (zv) {
        zv->setBerechnungNoetig(true);
        tv = zv->VezaveBerechnungAusFall(true);
    }
    if (!tv) {
        rs_logError(QStringLiteral("Vezaveberechnung JSON ist nicht initialisiert."));
        return false;
    }
    *value = tv->getErgebnis();
    return true;
}

// Writes text as UTF-8, whole or not at all; its folder is made first.
bool paluWriteText(const QString& path, const QString& text)
{
    // The short circuit skips the write when the folder cannot be made. An already existing folder
    // counts as made.
    return QDir().mkpath(QFileInfo(path).absolutePath()) && QOR::WholeFileWriter::writeAll(path, text.toUtf8());
}

// Waits between two requests to the read service.
void paluWait(int seconds) { QThread::sleep(static_cast<unsigned long>(seconds)); }
} // namespace

// ---- "PaluJson": stored JSON against what the read service makes of the source document ------

void rsDroMainWindow::runPaluJsonTest(const QStringList& files)
{
    // Mode and test flags are set once before the loop, so that settings left by an earlier test
    // do not reach this one.
    switchModeTo(1, 0);
    QOR::global::rs_setTestFlags(0);
    const QChar sep = QDir::separator();
    for (const QString& p : files) {
        const QFileInfo fi(p);
        // The source document's name is the test file's name without its last suffix:
        // "x/a.pdf.json" gives the base "x/a.pdf", while the generated file keeps the full name
        // and becomes "a.pdf.json.generiert" in the generation folder below "x".
        const QString base = fi.path() + sep + fi.completeBaseName();
        const QString generated = fi.path() + sep + QOR_DevDirectories::getTestGenerationSubDir() + sep + fi.fileName()
                                  + QStringLiteral(".generiert");
        // A skipped file is named, so that a missing document does not pass unnoticed.
        if (!QFileInfo(base).isFile()) {
            rs_logWarning(QStringLiteral("PaluJson: Quelldokument %1 nicht vorhanden, Testdatei %2 übersprungen.").arg(base, p));
            continue;
        }
        rs_logSetKontext(mapTestDataPath(p), QString(), QString());
        paluClearCase(1);
        QString text;
        if (!paluReadText(p, text)) {
            rs_logFatalError(QStringLiteral("JSON %1 kann nicht geoeffnet werden.").arg(p));
            continue;
        }
        QorImport::PaluImportHeader a;
        QorImport::ElsterFelder fieldsA;
        // Side A is the stored JSON and serves as the expectation. If it cannot be imported, there
        // is nothing to compare with, and the read service is not asked at all.
        const int codeA = QorImport::Palu::import(text, 0, a, fieldsA);
        if (codeA != 0) {
            rs_logError(QorImport::PaluImportInterface::mapErrorCode(codeA));
            continue;
        }
        if (a.getErrorNr() != 0) {
            rs_logError(a.getErrorMessage());
            continue;
        }
        // Only header type 0 is compared. Other types are skipped with a warning, before the
        // request to the service.
        if (a.getTyp() != 0) {
            rs_logWarning(QStringLiteral("PaluJson: Testdatei %1 hat den Kopftyp %2 und wird nicht verglichen.").arg(p).arg(a.getTyp()));
            continue;
        }
        QString json;
        int answer = QorImport::Palu::readPdf(base, 0, json);
        // Only the busy answer is repeated. The waits grow from 1 to 2 to 3 seconds, so a file
        // costs at most four requests and six seconds of waiting; any other answer ends the loop
        // at once.
        for (int retry = 1; answer == QorImport::PaluReadPdfInterface::Beschaeftigt && retry <= 3; ++retry) {
            paluWait(retry);
            answer = QorImport::Palu::readPdf(base, 0, json);
        }
        // A service that is still busy after the last retry also arrives here and is reported like
        // any other error.
        if (answer != 0) {
            rs_logError(QorImport::PaluReadPdfInterface::mapErrorCode(answer));
            // Pending window events are handled before the next file, since the requests and waits
            // block this thread.
            QCoreApplication::processEvents();
            continue;
        }
        QorImport::PaluImportHeader b;
        QorImport::ElsterFelder fieldsB;
        const int codeB = QorImport::Palu::import(json, 0, b, fieldsB);
        // Two flags, because a failed import of side B is no difference in content, yet must also
        // lead to the generated file being written.
        bool different = false;
        bool failedB = false;
        if (codeB != 0) {
            rs_logError(QorImport::PaluImportInterface::mapErrorCode(codeB));
            failedB = true;
        } else if (b.getErrorNr() != 0) {
            rs_logError(b.getErrorMessage());
            failedB = true;
        } else {
            // A difference does not end the comparison; the header values and all fields are
            // checked, so one run logs everything that has changed.
            if (a.getVZ() != b.getVZ()) {
                rs_logError(QStringLiteral("VZ unterschiedlich %1 <> %2").arg(a.getVZ()).arg(b.getVZ()));
                different = true;
            }
            if (a.getStrNr() != b.getStrNr()) {
                rs_logError(QStringLiteral("Vezavenummer unterschiedlich %1 <> %2").arg(a.getStrNr(), b.getStrNr()));
                different = true;
            }
            // First pass, from the stored side: it finds fields that are gone and fields whose
            // value changed. With fields 1 and 2 stored and 2 and 3 read, field 1 is reported here
            // and field 2 is compared by value.
            for (auto it = fieldsA.constBegin(); it != fieldsA.constEnd(); ++it) {
                const auto other = fieldsB.constFind(it.key());
                if (other == fieldsB.constEnd()) {
                    rs_logError(QStringLiteral("%1 weggefallen").arg(it.key()));
                    different = true;
                } else if (it.value().getWert() != other.value().getWert()) {
                    rs_logError(QStringLiteral("%1 - Wert unterschiedlich %2 <> %3").arg(it.key(), it.value().getWert(), other.value().getWert()));
                    different = true;
                }
            }
            // Second pass, from the other side, for keys alone: in the same example it reports
            // field 3. Values need no second look, since shared keys were compared above.
            for (auto it = fieldsB.constBegin(); it != fieldsB.constEnd(); ++it)
                if (!fieldsA.contains(it.key())) {
                    rs_logError(QStringLiteral("%1 neu hinzugekommen").arg(it.key()));
                    different = true;
                }
        }
        // The service's raw JSON is written, not the parsed fields, so that it can be held
        // directly against the test file. When both sides agree, nothing is written.
        if ((different || failedB) && !paluWriteText(generated, json))
            rs_logError(QStringLiteral("Generiert-Datei %1 konnte nicht geschrieben werden").arg(generated));
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

// ---- "Palu": JSON form data into the case, the computation against its reference ---------------

void rsDroMainWindow::runPaluTest(const QStringList& files)
{
    switchModeTo(1, 0);
    QOR::global::rs_setTestFlags(0);
    for (const QString& p : files) {
        rs_logSetKontext(mapTestDataPath(p), QString(), QString());
        // Values of the previous file must be gone before the import, otherwise they would enter
        // this file's computation.
        paluClearCase(0);
        QString text;
        if (!paluReadText(p, text)) {
            rs_logFatalError(QStringLiteral("JSON %1 kann nicht geoeffnet werden.").arg(p));
            continue;
        }
        // The computation is compared only after a complete import. After a failed one the case
        // does not stand for the test file, and the differences would say nothing about the
        // computation.
        if (paluImportIntoCase(text))
            paluCompareComputation(p);
    }
}

// ---- "ElsterFormularImport": the encrypted export files --------------------------------------

namespace {
// A wrong password that surely differs from the password: its last character alone, unless
// that is the whole password (one character, or none).
QString elfoWrongPassword(const QString& password)
{
    // "abc" gives "c", which differs by its length. "x" gives "x" again and so becomes "x#", and
    // an empty password becomes "#".
    const QString last = password.right(1);
    return last != password ? last : password + QStringLiteral("#");
}

// Group 1 spans the whole element with its tags, so a captured text such as
// "<Erstellzeit>123</Erstellzeit>" can be replaced as one piece. The expression is built once, at
// the first call, and then shared.
const QRegularExpression& elfoCreationTime()
{
    static const QRegularExpression re(QStringLiteral("(\\<Erstellzeit\\>\\d+\\<\\/Erstellzeit\\>)"),
                                       QRegularExpression::InvertedGreedinessOption);
    return re;
}
} // namespace

// Takes each export file through the whole chain: decryption with a wrong and the right password,
// comparison with the stored plain text, conversion to XML, import and computation, and finally
// the program's preview. Findings are logged and mostly do not stop the file; only a file that
// could not be decrypted is left early, because all later steps need its data.
void rsDroMainWindow::runElsterFormularImportTest(const QStringList& files)
{
    switchModeTo(1, 0);
    QOR::global::rs_setTestFlags(0);
    const QChar sep = QDir::separator();
    const QString home = QOR_ApplicationDirectories::getWriteableHomeDir();
    for (const QString& p : files) {
        // The companion files are derived from the export file's path: password, plain text and
        // PDF lie beside it with an added suffix, and the project file lies in the parallel path
        // where "elfoexport" is replaced by "elfo".
        const QString passwordFile = p + QStringLiteral(".passwort");
        const QString plainFile = p + QStringLiteral(".klartext");
        QString projectFile = p;
        projectFile.replace(QStringLiteral("elfoexport"), QStringLiteral("elfo"));
        const QString programPdf = p + QStringLiteral(".programm.pdf");
        // The UUID keeps the name unique, so leftovers or a second run do not collide with it. The
        // folder is joined without a separator and must therefore end in one.
        const QString copy = home + QStringLiteral("tmp_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QFileInfo fi(p);
        const QString generationFolder = fi.path() + sep + QOR_DevDirectories::getTestGenerationSubDir();
        const QString differenceFile = generationFolder + sep + fi.fileName() + QStringLiteral(".decrypted.txt");

        // None of these four checks skips the file. The program PDF is not among them, since the
        // preview step below can create it when it is absent.
        if (!QFileInfo::exists(passwordFile))
            rs_logFatalError(QStringLiteral("ElsterFormular-Passwort-Datei nicht vorhanden [%1]").arg(passwordFile));
        if (!QFileInfo::exists(projectFile))
            rs_logFatalError(QStringLiteral("ElsterFormular-Projekt-Datei nicht vorhanden [%1]").arg(projectFile));
        if (!QFileInfo::exists(plainFile))
            rs_logFatalError(QStringLiteral("ElsterFormular-Klartext-Datei nicht vorhanden [%1]").arg(plainFile));
        if (!QFileInfo::exists(p))
            rs_logFatalError(QStringLiteral("ElsterFormular-Export-Datei nicht vorhanden [%1]").arg(p));

        rs_logSetKontext(mapTestDataPath(p), QString(), QString());
        paluClearCase(1);

        QString password;
        // The file's content is the password as it stands. Nothing is trimmed, so a line break at
        // the end of the file would become part of the password.
        if (!paluReadText(passwordFile, password))
            rs_logFatalError(QStringLiteral("ElsterFormular-Passwort-Datei kann nicht geoeffnet werden [%1].").arg(passwordFile));
        QString plainText;
        if (!paluReadText(plainFile, plainText))
            rs_logFatalError(QStringLiteral("ElsterFormular-Klartext-Datei kann nicht geoeffnet werden [%1].").arg(plainFile));
        const QByteArray plainBytes = plainText.toLocal8Bit();

        // Decryption is tried on the original and on a copy in the home folder, so it must not
        // depend on where the file lies or what it is called. If the copy fails, the original is
        // still tested.
        QStringList sources{p};
        if (!QOR::WholeFileWriter::copy(p, copy))
            // The log keeps the test's established text; the copy itself is the whole-file writer's.
            rs_logFatalError((QStringLiteral("QFile::") + QStringLiteral("copy() failed [%1][%2]")).arg(p, copy));
        else
            sources << copy;

        QByteArray decrypted;
        bool haveDecrypted = false;
        for (const QString& f : sources) {
            // Each source gets its own object, but the wrong and the right password share it: the
            // test thus also covers a successful decryption straight after a refused one.
            QOR::Crypto::AESCrypt crypt;
            QByteArray out;
            // The wrong password has to be refused, and for the expected reason; a failure with
            // any other error code is reported as well.
            if (crypt.decryptFile(home, f, elfoWrongPassword(password), out))
                rs_logFatalError(QStringLiteral("mit falschen passwort darf es nicht klappen [%1].").arg(p));
            else if (crypt.getError() != QOR::Crypto::AESCrypt::WrongPassword)
                rs_logFatalError(QStringLiteral("falsches passwort fuehrt nicht zum erwartetem Fehler [%1].").arg(p));
            // Output left by the first attempt must not be taken for the result of the second.
            out.clear();
            if (!crypt.decryptFile(home, f, password, out)) {
                rs_logFatalError(QStringLiteral("ElsterFormular-Export-Datei konnte nicht entschluesselt werden [%1].").arg(p));
            } else if (out.isEmpty()) {
                rs_logFatalError(QStringLiteral("entschluesselte ElsterFormular-Export-Daten sind leer [%1].").arg(p));
            } else if (!out.contains("Datenexport aus ElsterFormular") || !out.contains("<ProduktName>ElsterFormular</ProduktName>")) {
                rs_logFatalError(QStringLiteral("keine gueltige ElsterFormular-Export-Datei [%1].").arg(p));
            } else if (!haveDecrypted) {
                // The first good result is kept for the steps below; the second source is only
                // checked for being decryptable.
                decrypted = out;
                haveDecrypted = true;
            }
        }
        // The copy is removed before the early exit below, so it does not stay behind when
        // decryption failed.
        if (!QFile::remove(copy))
            rs_logFatalError(QStringLiteral("QFile::remove() failed [%1]").arg(copy));
        if (!haveDecrypted)
            continue;

        if (!QFileInfo(generationFolder).isDir())
            QDir().mkpath(generationFolder);
        // An old difference file goes first, so that one found after the run belongs to this run.
        QFile::remove(differenceFile);

        // The export time does not count.
        const QString plain = QString::fromUtf8(plainBytes);
        QString decryptedText = QString::fromUtf8(decrypted);
        const QRegularExpressionMatch inPlain = elfoCreationTime().match(plain);
        const QRegularExpressionMatch inDecrypted = elfoCreationTime().match(decryptedText);
        // The plain text's creation time is put into the decrypted text, which makes the two
        // comparable. If either side lacks the element, nothing is replaced and the difference
        // shows up below.
        if (inPlain.hasMatch() && inDecrypted.hasMatch())
            decryptedText.replace(inDecrypted.captured(1), inPlain.captured(1));
        // simplified() trims the ends and turns each run of whitespace into one space, so line
        // endings and indentation do not count as differences.
        if (decryptedText.simplified() != plain.simplified()) {
            rs_logFatalError(QStringLiteral("Original-Daten und entschluesselte Daten unterschiedlich [%1].").arg(p));
            // The file holds the text with the creation time already exchanged, so comparing it
            // with the plain text shows only what the test objects to.
            if (!QOR::WholeFileWriter::writeAll(differenceFile, decryptedText.toUtf8()))
                rs_logFatalError(QStringLiteral("Unterschiedsdatei fuer entschluesselte Daten konnte nicht geschrieben werden [%1].").arg(differenceFile));
        }

        const QString xmlText = QorImport::PaluElsterXML::toString(decrypted);
        const ElsterAPI::JahresvezaveData data = ElsterAPI::JahresvezaveData::fromXML(xmlText);
        if (data.isEmpty() || data.getRecordList().isEmpty())
            rs_logFatalError(QStringLiteral("Konvertierung der XML-Daten fehlgeschlagen"));
        // Parsing must not depend on layout: the same bytes with collapsed whitespace have to give
        // equal data.
        const ElsterAPI::JahresvezaveData simplifiedData =
            ElsterAPI::JahresvezaveData::fromXML(QorImport::PaluElsterXML::toString(decrypted.simplified()));
        if (simplifiedData != data)
            rs_logFatalError(QStringLiteral("simplified string unterschiedlich[%1].").arg(p));

        QorImport::PaluImportHeader header;
        QorImport::ElsterFelder fields;
        const int code = QorImport::Palu::import(xmlText, 1, header, fields);
        if (code != 0) {
            rs_logError(QorImport::PaluImportInterface::mapErrorCode(code));
        } else if (header.getErrorNr() != 0) {
            rs_logError(header.getErrorMessage());
        } else {
            // The year comes from the parsed return here, not from the import header as in the
            // JSON tests, and both kinds are fixed to the declaration.
            const bool vorjahr = data.getVezaveData().jahr != QOR::global::GetGlobal()->getVezavejahr_4(0);
            if (QorImport::ElsterKennziffernImport::import(fields, vorjahr, DatenBase::PaluErklaerung, DatenBase::PaluErklaerung) != 0)
                rs_logError(QStringLiteral("Import fehlgeschlagen."));
            else
                paluCompareComputation(p);
        }

        // The window and the case are refreshed even when the import failed, because the preview
        // below runs in either case.
        if (auto* main = qobject_cast<rsDroMainWindow*>(rs_getCommonMainWindow()))
            main->updateVezaveData();
        Vezave* v = paluActiveCase();
        if (v)
            v->UpdateAll();
        if (rsDialogObserver* o = rsDialogObserver::getDialogObserver()) {
            // The order matters: the tree is updated first, then the states are calculated, and
            // only then are they shown in the tree.
            o->updateNaviTree();
            rs_calcAllChildStatusFromPlausi();
            o->updateStatusInNaviTree();
        }
        if (v)
            v->ensureFilter();

        // The program's own preview of the imported return.
        PersonenList* persons = PN(ProjektIndex::activeIndex());
        // Without a person list the return is treated as not filed jointly by both, which leads to
        // owner 3 below.
        const bool both = persons && persons->getBeideErklaerungenAbgabe();
        const int owner = both ? 1 : 3;
        EPA_* epa = EPA(ProjektIndex::activeIndex());
        const bool authentication = data.isAuthentifizierung();
        FormularTypeBase* confirmContents = epa ? epa->getFInhalt(false) : nullptr;
        // Confirmation needs an authenticated export and at least one of the two filing
        // obligations for this owner. The null check has to stay before the calls on the form.
        const bool confirmed = authentication && confirmContents
                               && (confirmContents->istAuthentifizierteELSTERAbgabeZwingend(owner)
                                   || confirmContents->istELSTERAbgabeZwingend(owner));
        // Only whether the export contained a request is carried over, not its content; the filing
        // receives the same fact as a flag.
        const ElsterAPI::VezavebescheidRequest request(!data.getVezavebescheidRequest().isEmpty());
        qorElsterJahresvezaveData filing(nullptr, epa ? epa->getFInhalt(true) : nullptr, owner, authentication, confirmed, true, both,
                                         !request.isEmpty());
        qorElsterTaxCore core;
        if (core.preview(filing)) {
            // An existing PDF is not overwritten, and then the preview only has to succeed. If it
            // is absent, exactly one item with an existing file is expected and copied; no item,
            // two items, or one item without its file is an error.
            if (!QFileInfo::exists(programPdf)) {
                const QList<qorElsterPDFPrintItem> items = filing.getPreviewPDFItemList();
                if (items.size() == 1 && QFileInfo::exists(items.first().getPath()))
                    QOR::WholeFileWriter::copy(items.first().getPath(), programPdf);
                else if (items.size() == 1)
                    rs_logFatalError(QStringLiteral("ElsterFormular-Programm-PDF-Datei nicht vorhanden [%1].").arg(programPdf));
                else
                    rs_logFatalError(QStringLiteral("ElsterFormular-Programm-PDF-Datei mehr als 1 oder 0 PDF sollte es nicht geben [%1].").arg(programPdf));
            }
        } else {
            // A preview that fails is a finding of the test, not a silent pass.
            QStringList previewErrors;
            // All error lines of the core are joined into one log entry, so they stay together
            // with the file they belong to.
            for (const ElsterErrorZeile& line : core.getErrorList())
                previewErrors << line.getText();
            rs_logError(QStringLiteral("ELSTER-Vorschau fehlgeschlagen [%1]: %2").arg(p, previewErrors.join(QStringLiteral(" "))));
        }
        // Runs after a successful preview and after a failed one; the preview's PDF has been
        // copied by then where it was needed.
        filing.handler().cleanup();
    }
}

// ---- Comparison tool: partner import against the program's reference cases -------------------

void rsDroMainWindow::runPaluVergleich()
{
    if (!developerSlotAllowed("runPaluVergleich"))
        return;
    const QString folder = rsFileDialog::getExistingDirectory(this, QStringLiteral("Verzeichnis mit orvik:Formular-Testdaten"), QString(),
                                                              QFileDialog::ShowDirsOnly);
    // An empty folder means that the dialog was cancelled.
    if (folder.isEmpty())
        return;
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The iterator promises no order; sorting gives the same row order in every run, so two result
    // tables can be compared line by line.
    std::sort(files.begin(), files.end());
    rsMainProgressBar::start(QStringLiteral("Vergleich"), 0, files.size(), true, true);
    const QChar sep = QDir::separator();
    const QString ext = rsCommonApplication::fileExtensionForModi(0x1);
    QStringList rows;
    for (int i = 0; i < files.size(); ++i) {
        // The iterator delivers forward slashes, while the folder replacement below searches with
        // the platform's separator; without this step it would find nothing on Windows.
        const QString path = QDir::toNativeSeparators(files.at(i));
        rs_logSetKontext(mapTestDataPath(path), QString(), QString());
        paluClearCase(1);
        bool jsonOk = false, refOk = false;
        // A side that fails keeps 0.0 and appears in the table as 0.00 with "Failed" beside it.
        double jsonValue = 0.0, refValue = 0.0;
        QString text;
        if (!paluReadText(path, text)) {
            rs_logFatalError(QStringLiteral("JSON %1 kann nicht geoeffnet werden.").arg(path));
        } else if (paluImportIntoCase(text)) {
            // The value is taken now, because loading the reference below replaces the contents of
            // the same active case.
            jsonOk = paluComputedResult(&jsonValue);
        }
        const QFileInfo fi(path);
        // With a separator at its end, a file right in the Formular folder maps as well.
        QString refFolder = QDir::toNativeSeparators(fi.path()) + sep;
        // The separators on both sides let only a whole folder name match: "/Formular/2019/"
        // becomes "/Tellumar/2019/", while "/Formular2/" stays. Without such a folder the path is
        // unchanged and the reference is looked for beside the JSON file.
        refFolder.replace(sep + QStringLiteral("Formular") + sep, sep + QStringLiteral("Tellumar") + sep, Qt::CaseInsensitive);
        // Takes off the separator that was added only for the replacement.
        refFolder.chop(1);
        const QString refPath = refFolder + sep + fi.completeBaseName() + ext;
        if (!QFileInfo::exists(refPath)) {
            rs_logError(QStringLiteral("Tellumar-Referenzdatei %1 existiert nicht.").arg(refPath));
        } else {
            // The header is read ahead of the file itself, since mode and program id have to be
            // set before the file is opened.
            const DateiFabrik::TellumarProjectInfo header(refPath, false);
            switchModeTo(header.getModiToLoadWithAbs(), 0);
            rs_setTestModeProgId(header.getProgID());
            paluLogTry(QStringLiteral("Laden(1)"));
            if (openFileFlow(refPath, 1, false) == 0) {
                rs_logError(QStringLiteral("Tellumar-Referenzdatei %1 konnte nicht geladen werden.").arg(refPath));
            } else {
                refOk = paluComputedResult(&refValue);
            }
        }
        const double deviation = jsonValue - refValue;
        // Two failed sides agree on nothing.
        const bool same = jsonOk && refOk && deviation > -0.0000001 && deviation < 0.0000001;
        auto okText = [](bool ok) { return ok ? QStringLiteral("OK") : QStringLiteral("Failed"); };
        rows << QStringList{path, okText(jsonOk), QString::number(jsonValue, 'f', 2), refPath, okText(refOk),
                            QString::number(refValue, 'f', 2), QString::number(deviation, 'f', 2), okText(same)}
                    .join(QLatin1Char(';'));
        rsMainProgressBar::setValue(i + 1);
    }
    rsMainProgressBar::close();
    // Without any JSON file no save dialog appears.
    if (rows.isEmpty())
        return;
    const QString proposed = QorPlatformApi::Folders::desktop() + sep + QStringLiteral("paluvergleich.csv");
    const QString target = rsFileDialog::getSaveFileName(this, QStringLiteral("Ergebnis des Vergleichs"), proposed, QString());
    // Cancelling here discards the finished comparison; nothing has been written up to this point.
    if (target.isEmpty())
        return;
    QByteArray bytes = QByteArrayLiteral("JSON-Datei;JSON-OK;JSON-Ergebnis;Tellumar-Datei;Tellumar-OK;Tellumar-Ergebnis;Abweichung;Vergleich-OK\n");
    for (const QString& row : rows)
        bytes += row.toLocal8Bit() + '\n';
    // The user started this tool by hand, so the failure is shown in a message window and not only
    // logged.
    if (!QOR::WholeFileWriter::writeAll(target, bytes))
        Hinweis(this, QStringLiteral("Hinweis"), QStringLiteral("Ergebnisdatei %1 kann nicht geöffnet werden.").arg(target));
}

// ---- "DueIntelligence": the variables of loaded or taken-over cases against references --------

namespace {
// The entries of the active case: every variable with a value as "<data path> = <value>", with
// the EÜR takeover also the booked booking lines; sorted.
QStringList dueIntelligenceEntries(bool eur)
{
    QStringList values;
    // The status word of the framework (0x2000 for a plain load) has no element mark here: every
    // variable is listed.
    Varlist::writeVarlistDatapathValues(values, paluActiveCase(), QStringLiteral("Root"), 0);
    QStringList entries;
    entries.reserve(values.size());
    for (const QString& line : values) {
        // Only the first equals sign separates, so a value may contain more of them: "a=b=c"
        // becomes "a = b=c".
        const int at = line.indexOf(QLatin1Char('='));
        entries << line.left(at) + QStringLiteral(" = ") + line.mid(at + 1);
    }
    // The booking lines are added before the sort and so take their place among the variables; a
    // case without account data simply contributes none.
    if (eur)
        if (KontoGlobal* konto = KontoGlobal::forCase(ProjektIndex::activeIndex()))
            entries << konto->exportDBTable(QStringLiteral("eurVerbuchtBuchungszeilen"),
                                            {QStringLiteral("Betrag"), QStringLiteral("Vezaveschluessel"), QStringLiteral("Konto"),
                                             QStringLiteral("Gegenkonto")},
                                            QString());
    // Sorting makes the written text independent of the order in which the variables are listed.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Stands in for a line break inside a value, so that each entry takes exactly one line in the
// reference and generated files.
const QChar DueMicro(0x00B5);

// Compares the reference lines with the entries; true when they are the same.
bool dueIntelligenceCompare(const QStringList& referenceLines, const QStringList& entries)
{
    const QMap<QString, QString> reference = readKeyValueLines(referenceLines);
    const QMap<QString, QString> generated = readKeyValueLines(entries);
    // Two empty sides would otherwise pass as equal, although nothing was tested.
    if (reference.isEmpty() && generated.isEmpty()) {
        rs_logFatalError(QStringLiteral("Keine Variablen in Referenz- und Generiert-Datei"));
        return false;
    }
    bool same = true;
    for (auto it = reference.constBegin(); it != reference.constEnd(); ++it) {
        const auto g = generated.constFind(it.key());
        if (g == generated.constEnd()) {
            rs_logError(QStringLiteral("Variable weggefallen: %1 = %2").arg(it.key(), it.value()));
            same = false;
            continue;
        }
        QString oneLine = g.value();
        // The entries still hold real line breaks, while the reference was written with the
        // substitute; the generated value is converted before comparing, and the log shows it
        // unconverted.
        oneLine.replace(QLatin1Char('\n'), DueMicro);
        if (oneLine != it.value()) {
            rs_logError(QStringLiteral("Wert unterschiedlich: %1 Referenz='%2' Generiert='%3'").arg(it.key(), it.value(), g.value()));
            same = false;
        }
    }
    // The first loop cannot see variables that exist only on the generated side; this one reports
    // them.
    for (auto it = generated.constBegin(); it != generated.constEnd(); ++it)
        if (!reference.contains(it.key())) {
            rs_logError(QStringLiteral("Variable hinzugekommen: %1 = %2").arg(it.key(), it.value()));
            same = false;
        }
    return same;
}
} // namespace

// The sub mode decides what happens: with the prepare prefix the entries are written as new
// references, otherwise they are compared with the existing ones. An ".EUR" part chooses the
// takeover instead of a plain load. Without parameters the mode is empty, which means loading and
// comparing.
void rsDroMainWindow::runDueIntelligenceTest(const QStringList& files, TellumarParameter* parameters)
{
    switchModeTo(1, 0);
    const QString mode = parameters ? parameters->getTestSubMode() : QString();
    QOR::global::rs_setTestFlags(0);
    const bool prepare = mode.startsWith(QLatin1String("DueIntelligencePrepare"));
    const QChar sep = QDir::separator();
    for (const QString& path : files) {
        rs_logSetKontext(mapTestDataPath(path), QString(), QString());
        const DateiFabrik::TellumarProjectInfo header(path, false);
        const PROGRAM_MODE fileMode = header.getModiToLoadWithAbs();
        // The file's mode has to be active before the case is cleared and before the test below,
        // which asks for the active mode.
        switchModeTo(fileMode, 0);
        paluClearCase(0);
        // Decided anew for each file, because the last condition depends on the mode just switched
        // to. The prepare prefix begins with "DueIntelligence" too, so
        // "DueIntelligencePrepare.EUR" writes references for the takeover.
        const bool eur = mode.startsWith(QLatin1String("DueIntelligence")) && mode.contains(QLatin1String(".EUR"))
                         && QOR::Project::isModiActive(0x200);
        bool loaded = false;
        if (eur) {
            QOR::global::rs_setTestFlags(0x40000000);
            paluLogTry(QStringLiteral("doEueDue"));
            loaded = startEurDue(4, fileMode, fileMode, path, QString());
        } else {
            paluLogTry(QStringLiteral("Laden(1)"));
            loaded = openFileFlow(path, 1, parameters && parameters->isIOConvert() != 0) != 0;
        }
        // Both ways of filling the case meet here; a failed one skips only this file.
        if (!loaded) {
            rs_logFatalError(QStringLiteral("Datei %1 kann nicht geoeffnet werden.").arg(path));
            continue;
        }
        const QStringList entries = dueIntelligenceEntries(eur);
        QByteArray text;
        // Each entry is taken as a copy, so the list keeps its line breaks for the comparison and
        // only the file text gets the substitute.
        for (QString e : entries) {
            e.replace(QLatin1Char('\n'), DueMicro);
            text += e.toUtf8() + '\n';
        }
        const QFileInfo fi(path);
        if (fi.suffix() == QLatin1String("$$$")) {
            rs_logError(QStringLiteral("Calculation: \"%1\" hat ungültige Dateiendung !").arg(path));
            // This ends the whole run, unlike a file that cannot be loaded.
            return;
        }
        const QString refFolder = QDir(fi.path() + sep + QStringLiteral("Referenz")).absolutePath();
        const QString genFolder = QDir(fi.path() + sep + QOR_DevDirectories::getTestGenerationSubDir()).absolutePath();
        QDir().mkpath(refFolder);
        QDir().mkpath(genFolder);
        const QString refFile = refFolder + sep + fi.fileName() + QStringLiteral(".txt");
        const QString genFile = genFolder + sep + fi.fileName() + QStringLiteral(".txt");
        if (prepare) {
            // A reference that cannot be written also ends the run; the files after it keep their
            // old references.
            if (!QOR::WholeFileWriter::writeAll(refFile, text)) {
                rs_logFatalError(QStringLiteral("Referenz-Datei %1 konnte nicht geschrieben werden.").arg(refFile));
                return;
            }
            continue;
        }
        bool same = false;
        QFile ref(refFile);
        // The Text flag turns Windows line endings into plain ones, so a reference saved that way
        // does not differ in every value.
        if (!ref.open(QIODevice::ReadOnly | QIODevice::Text)) {
            rs_logFatalError(QStringLiteral("Referenz-Datei %1 konnte nicht gelesen werden.").arg(refFile));
        } else {
            // References are UTF-8 on both sides; one in another encoding is named, not compared
            // into lasting differences.
            QTextCodec::ConverterState state;
            const QByteArray raw = ref.readAll();
            const QString content = QTextCodec::codecForName("UTF-8")->toUnicode(raw.constData(), raw.size(), &state);
            QStringList lines = content.split(QLatin1Char('\n'));
            // Each written line ends with a break, so "a\nb\n" splits into "a", "b" and an empty
            // rest, which is no entry and is dropped.
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
            if (state.invalidChars > 0)
                rs_logError(QStringLiteral("Referenz-Datei %1 ist nicht UTF-8-kodiert.").arg(refFile));
            // The encoding check stands last, so the comparison logs its differences in either
            // case, while a reference with invalid bytes cannot count as the same.
            same = dueIntelligenceCompare(lines, entries) && state.invalidChars == 0;
        }
        // The flag is still false when the reference could not be read, so the generated file is
        // written then as well; after a match no file is written.
        if (!same && !QOR::WholeFileWriter::writeAll(genFile, text)) {
            rs_logFatalError(QStringLiteral("Generiert-Datei %1 konnte nicht geschrieben werden.").arg(genFile));
            return;
        }
    }
}
