// Reference data of the test mode: the calculation reference and its comparison, the help-search
// reference and the lists of the case's data paths for the regression runner.
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "kbae20/regressiontest.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/variable.h"
#include "kcore20/data/varlist.h"
#include "kcore20/data/vezave.h"
#include "kgui20/help/helpsearch.h"
#include "kgui20/casefile/rscaseslots.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/mainwindow/rsdevcmdwindow.h"
#include "kkont20/kontoglobal.h"
#include "kkont20/konttest.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/folders.h"
#include "qorservices512/message.h"
#include "qorservices512/waitcursor.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "QorSdkCore/wholefilewriter.h"

namespace {
// Shown by the methods that cannot work without a case file name when getFName is empty.
const QString InvalidName = QStringLiteral("Der angegebene Dateiname ist ungültig.");

// The developer's command window runs these by name.
const bool registered = [] {
    // Runs while the program's static objects are being initialised, not on a call. The second
    // argument is the method's name as text, so renaming one of these methods means changing it
    // here too.
    rsDevCmdWindow::registerCommand(QStringLiteral("Referenzrechnung schreiben"), "exportReferenzrechnung");
    rsDevCmdWindow::registerCommand(QStringLiteral("Referenzrechnung vergleichen"), "compareReferenzrechnung");
    rsDevCmdWindow::registerCommand(QStringLiteral("Referenz der Hilfesuche schreiben"), "exportReferenzSearchResult");
    rsDevCmdWindow::registerCommand(QStringLiteral("VaSt-Referenzdaten schreiben"), "exportVaStReferenzData");
    rsDevCmdWindow::registerCommand(QStringLiteral("Datenpfade zum Löschen schreiben"), "exportVaStReferenzData_Delete");
    // The value carries no information; it gives the constant something to be initialised with, so
    // that the lambda runs.
    return true;
}();

// cleanPath works with forward slashes, so the conversion to native separators has to come last.
QString native(const QString& path) { return QOR::global::rs_toNativeSeparators(QDir::cleanPath(path)); }
QString lastError() { return QOR::global::rs_getLastErrorWith(QString()); }

// Null when the active case has no KontoGlobal.
Kont_* caseBooks()
{
    KontoGlobal* konto = KontoGlobal::forCase(ProjektIndex::activeIndex());
    return konto ? konto->kont() : nullptr;
}

// The data paths of the open case, sorted by code unit.
QStringList sortedPaths(const QString& rootName, int kind, unsigned long status, bool a, bool b)
{
    QStringList paths;
    Varlist::writeVarlistDatapath(paths, GetVezavePtrGlobal(ProjektIndex::activeIndex()), true, false, rootName, kind,
                                  status, a, b, false);
    // This order does not depend on the locale, so two exports of the same data list the paths in
    // the same sequence and can be compared line by line.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Every path ends in a line feed, the last one too: "a" and "b" give the four bytes a, line feed,
// b, line feed. An empty list gives an empty file.
QByteArray lines(const QStringList& paths)
{
    QByteArray bytes;
    for (const QString& p : paths)
        bytes += p.toUtf8() + '\n';
    return bytes;
}

// Writes the file whole: a file that cannot be written keeps its previous content.
bool writeWhole(const QString& path, const QByteArray& bytes, bool* opened = nullptr)
{
    QOR::WholeFileWriter f(path);
    const bool open = f.open();
    // Lets the caller tell a file that could not be opened from one that failed later, in write or
    // commit.
    if (opened)
        *opened = open;
    // The order is fixed by the short circuit: commit is reached only after a successful write,
    // and write only after a successful open.
    return open && f.write(bytes) && f.commit();
}
} // namespace

// Writes the reference calculation for the case under its file name. The first matching mode
// decides and the others are not looked at; in a mode without a branch the method returns
// silently. The test classes get 2 for writing here and 3 for comparing in
// compareReferenzrechnung.
void rsDroMainWindow::exportReferenzrechnung()
{
    if (getFName().isEmpty()) {
        QorServices::Message::message(this, QStringLiteral("Fehler"), InvalidName);
        return;
    }
    QorServices::WaitCursor wait;
    QHash<QString, QVariant> results;
    if (QOR::Project::isModiActive(0x200)) {
        KontTest(caseBooks()).run(getFName(), 2, results);
        return;
    }
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    if (QOR::Project::isModiActive(0x8)) {
        GefTest(v ? v->child(QStringLiteral("Gef_[M]")) : nullptr).run(getFName(), 2, results);
        return;
    }
    if (QOR::Project::isModiActive(0x4000)) {
        GehaltTest(v ? v->Pl() : nullptr).run(getFName(), 2, results);
        return;
    }
    if (!QOR::Project::isModiActive(0x10037))
        return;
    ZeigeVezave* zv = ProjektIndex::activeIndex().getVezaveberechnungPtr();
    if (!zv)
        return;
    // Marks the calculation as due, so that the next call computes anew instead of handing out an
    // earlier result.
    zv->setBerechnungNoetig(true);
    TVezave* tv = zv->VezaveBerechnung(true);
    if (!tv)
        return;
    // Test mode has to be switched off again below. There is no return between the two calls, and
    // a new one would have to reset it first.
    tv->grunddaten().SetTestmodus(true);
    tv->VezaveberechnungAlleVeranlagungsarten(true);
    tv->writeDOMTree(QFileInfo(getFName()), true, false, true, false, false);
    tv->grunddaten().SetTestmodus(false);
    // The present result comes from the test run over all assessment types, so it is marked as due
    // again and the next use recalculates.
    zv->setBerechnungNoetig(true);
}

// Compares the case with its stored reference and reports the outcome. In result, 0 means no
// difference, a positive value a difference and a negative one that there is no reference data.
void rsDroMainWindow::compareReferenzrechnung()
{
    if (getFName().isEmpty()) {
        QorServices::Message::message(this, QStringLiteral("Fehler"), InvalidName);
        return;
    }
    // The three flags exclude each other, in the same order of priority as the export. Mode 0x8,
    // which the export does write, has no comparison, so on its own it ends in the notice below.
    const bool books = QOR::Project::isModiActive(0x200);
    const bool grossNet = !books && QOR::Project::isModiActive(0x4000);
    const bool incomeTax = !books && !grossNet && QOR::Project::isModiActive(0x10037);
    if (!books && !grossNet && !incomeTax) {
        // A mode that is never compared is not reported as "no difference".
        QorServices::Message::message(this, QStringLiteral("Hinweis"),
                                      QStringLiteral("Für diesen Programmmodus werden keine Referenzdaten verglichen."));
        return;
    }
    int result = 0;
    {
        // The block ends before the messages, so the wait cursor is gone when a dialog asks for
        // the user's attention.
        QorServices::WaitCursor wait;
        QHash<QString, QVariant> results;
        if (books) {
            // A successful run becomes 0 and a failed one 1, so these test classes cannot produce
            // the negative "no reference" result; only compareDOMTree can.
            result = KontTest(caseBooks()).run(getFName(), 3, results) ? 0 : 1;
        } else if (grossNet) {
            Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
            result = GehaltTest(v ? v->Pl() : nullptr).run(getFName(), 3, results) ? 0 : 1;
        } else {
            ZeigeVezave* zv = ProjektIndex::activeIndex().getVezaveberechnungPtr();
            TVezave* tv = zv ? zv->VezaveBerechnung(true) : nullptr;
            if (tv)
                result = tv->compareDOMTree(QFileInfo(getFName()), false, false, false, false, false);
        }
    }
    if (result < 0) {
        QorServices::Message::message(this, QStringLiteral("Hinweis"),
                                      QStringLiteral("Zu diesem Fall gibt es keine Referenzdaten, mit denen verglichen werden kann."));
        return;
    }
    // One sentence serves both outcomes: result 0 adds " nicht" before the full stop, any other
    // value that gets here leaves it out.
    QorServices::Message::message(this, QStringLiteral("Hinweis"),
                                  QStringLiteral("Referenzdaten und generierte Daten unterscheiden sich")
                                      + (result == 0 ? QStringLiteral(" nicht") : QString()) + QStringLiteral("."));
}

// Renders each test search word into one buffer and writes the buffer in one go at the end. Until
// the commit, the previous reference remains the valid one.
void rsDroMainWindow::exportReferenzSearchResult()
{
    const QString name = getFName();
    if (name.isEmpty()) {
        QorServices::Message::message(this, QStringLiteral("Fehler"), InvalidName);
        return;
    }
    const QString path = helpSearchReferencePath(name);
    // Creates the missing folders above the file, since opening it would otherwise fail in a new
    // test directory.
    QDir().mkpath(QFileInfo(path).path());

    QOR::WholeFileWriter file(path);
    // A failed open is reported at once, but the method goes on to the index check, so the user
    // learns of both obstacles in one run. The return for the failed open follows after that
    // check.
    const bool open = file.open();
    if (!open)
        QorServices::Message::message(nullptr, QStringLiteral("Referenz-Datei-Fehler"),
                                      QStringLiteral("Help-Referenzdatei konnte nicht geöffnet/erstellt werden."));
    // Without a ready index nothing is written and the earlier reference stays as it was; no
    // "Fertig" follows, since no result was made.
    if (QOR::HelpIndexer::isGenerating() || QOR::HelpIndexer::readIndexVersion() == 0) {
        QorServices::Message::message(nullptr, QStringLiteral("Suche nicht bereit"),
                                      QStringLiteral("Der Index wurde noch nicht oder wird gerade erstellt."));
        return;
    }
    if (!open)
        return;
    QByteArray out;
    {
        QorServices::WaitCursor wait;
        const bool withIndex = QOR::Project::isModiActive(0x10035);
        rsSearchResults results;
        // The same blocks the help-index test renders, each followed by a line feed.
        for (const QString& word : QOR::HelpSearch::getTestSearchWords()) {
            out += renderHelpSearchBlock(word, results, withIndex).toUtf8() + '\n';
            // The same object is used for every word; without clearing it, the hits of one word
            // would still be there for the next block.
            results.clear();
        }
    }
    if (!file.write(out) || !file.commit()) {
        QorServices::Message::message(nullptr, QStringLiteral("Referenz-Datei-Fehler"),
                                      QStringLiteral("Help-Referenzdatei konnte nicht geschrieben werden."));
        return;
    }
    QorServices::Message::message(nullptr, QStringLiteral("Fertig"), QStringLiteral("Referenzsuchergebnis wurde erstellt."));
}

// Writes three lists of the open case's data paths, one for each status, to the folder Referenz
// beside the case file. If the case has no file name yet, an empty project file is first created
// in the configured folder and its name is used for the reference files.
void rsDroMainWindow::exportVaStReferenzData()
{
    QString name = getFName();
    QString emptyCase;
    if (name.isEmpty()) {
        const QString dir = rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("ElsterVaSt_BelegeDir"), QStringLiteral("Printer"));
        if (dir.isEmpty()) {
            QorServices::Message::message(this, QStringLiteral("Fehler"),
                                          QStringLiteral("Bitte das aktuelle Projekt zunächst $TR(speichern) oder das Verzeichnis "
                                                         "für die Test-Bescheinigungen im Datenabruf-Assistenten setzen."));
            return;
        }
        // The markers are out of order on purpose: %1 is the folder with a slash, %3 the folder's
        // own name and %2 the extension. Folder /t/abc and extension .x give /t/abc/abc.x.
        name = native(QStringLiteral("%1%3%2").arg(dir + QLatin1Char('/'),
                                                    rsCommonApplication::getCurrentFileExtensionWithPoint(nullptr, true),
                                                    QDir(dir).dirName()));
        // An existing project file of that name is replaced. If it cannot be removed, the method
        // stops before a new project is set up.
        if (QFile::exists(name) && !QFile::remove(name)) {
            QorServices::Message::message(this, QStringLiteral("Fehler"),
                                          QStringLiteral("Projekt-Datei nicht entfernt (%1) LastError[%2]")
                                              .arg(name.toHtmlEscaped(), lastError().toHtmlEscaped()));
            return;
        }
        const ProjektIndex slot = ProjektIndex::neu(3);
        // The guard lives to the end of this block, so it covers the error return below as well as
        // the normal way out.
        ProjektIndexAutoRemove guard(slot.restorable());
        rs_neuesProjekt(slot);
        const int saved = slot.sichern(name);
        // Stands before the test of saved, so the temporary case data is dropped after a failed
        // save too.
        DeleteVezavePtr(true, slot);
        if (saved != 0) {
            QorServices::Message::message(this, QStringLiteral("Fehler"),
                                          QStringLiteral("Leere Projektdatei nicht erstellt (%1)").arg(name.toHtmlEscaped()));
            return;
        }
        // Filled only on this path; at the end it decides whether the message also names the new
        // project file.
        emptyCase = name;
    }

    QorServices::WaitCursor wait;
    const QFileInfo fi(name);
    const QString folder = native(fi.absolutePath() + QStringLiteral("/Referenz"));
    // mkdir creates a single level, so the folder of the case file itself must already exist.
    if (!QDir(folder).exists() && !QDir(fi.absolutePath()).mkdir(QStringLiteral("Referenz"))) {
        QorServices::Message::message(this, QStringLiteral("Fehler"),
                                      QStringLiteral("Referenz-Ordner nicht erstellt (%1) LastError[%2]")
                                          .arg(folder.toHtmlEscaped(), lastError().toHtmlEscaped()));
        return;
    }
    // This case's previous reference files go first, so none of them outlives a new run.
    const QString prefix = fi.completeBaseName() + QStringLiteral("_daten_");
    // The pattern covers everything that starts with the prefix, not just the three files written
    // below. For a case abc it also removes abc_daten_loeschen.txt, the file of
    // exportVaStReferenzData_Delete, so that export has to run after this one.
    for (const QString& old : QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files)) {
        // One file that cannot be removed stops the export, as old and new lists would otherwise
        // lie side by side.
        if (!QFile::remove(folder + QDir::separator() + old)) {
            QorServices::Message::message(this, QStringLiteral("Fehler"),
                                          QStringLiteral("Referenz-Datei nicht entfernt (%1) LastError[%2]")
                                              .arg(old.toHtmlEscaped(), lastError().toHtmlEscaped()));
            return;
        }
    }

    // Each entry pairs a file name suffix with the status whose paths go into that file. A new
    // suffix should begin with _daten_, or the removal above will miss its file. The size of the
    // list is also the measure of completeness for the final message.
    const QList<QPair<QString, unsigned long>> kinds{{QStringLiteral("_daten_beleg"), Varlist::StatusBeleg},
                                                      {QStringLiteral("_daten_benutzer"), Varlist::StatusBenutzer},
                                                      {QStringLiteral("_daten_intern"), Varlist::StatusIntern}};
    QStringList created;
    int total = 0;
    for (const auto& kind : kinds) {
        const QString path = native(folder + QLatin1Char('/') + fi.completeBaseName() + kind.first + QStringLiteral(".txt"));
        const QStringList paths = sortedPaths(QString(), 0, kind.second, false, false);
        bool opened = false;
        // A failed file is reported and skipped while the remaining kinds are still written. It is
        // then missing from created, which the final message takes into account.
        if (!writeWhole(path, lines(paths), &opened)) {
            QorServices::Message::message(this, QStringLiteral("Fehler"),
                                          QString::fromUtf8(opened ? "Referenz-Datei nicht geschrieben (%1) LastError[%2]"
                                                                   : "Referenz-Datei nicht zum Schreiben geöffnet (%1) LastError[%2]")
                                              .arg(path.toHtmlEscaped(), lastError().toHtmlEscaped()));
            continue;
        }
        created << QFileInfo(path).fileName();
        total += paths.size();
    }

    // The order of the tests matters: no file at all comes first, then no paths found, then an
    // incomplete set. Two files with no paths between them therefore lead to the second message
    // and not the third.
    if (created.isEmpty()) {
        QorServices::Message::message(this, QStringLiteral("Fehler"),
                                      QStringLiteral("Es wurde keine Referenz-Datei erzeugt:\n%1").arg(folder.toHtmlEscaped()));
    } else if (total == 0) {
        QorServices::Message::message(this, QStringLiteral("Achtung"),
                                      QStringLiteral("Referenz-Dateien nicht erzeugt, da keine VaSt-Daten gefunden wurden.\n\n%1")
                                          .arg(folder.toHtmlEscaped()));
    } else if (created.size() < kinds.size()) {
        QorServices::Message::message(this, QStringLiteral("Achtung"),
                                      QStringLiteral("Es wurden nicht alle Referenz-Dateien erzeugt:\n%1").arg(folder.toHtmlEscaped()));
    } else if (emptyCase.isEmpty()) {
        QorServices::Message::message(this, QStringLiteral("Hinweis"),
                                      QStringLiteral("Referenz-Dateien erzeugt:\n\n%1\n%2")
                                          .arg(folder.toHtmlEscaped(), created.join(QLatin1Char('\n')).toHtmlEscaped()));
    } else {
        // arg with three values fills the markers in one pass, so a percent sign followed by a
        // digit in a path is not taken for a marker. Here %2 is the empty project file and %3 the
        // list of created files.
        QorServices::Message::message(this, QStringLiteral("Hinweis"),
                                      QStringLiteral("Referenz-Dateien erzeugt:\n\n%1\\\n%3\n\n\nLeere Projektdatei erstellt:\n\n%2")
                                          .arg(folder.toHtmlEscaped(), emptyCase.toHtmlEscaped(),
                                               created.join(QStringLiteral(",\n")).toHtmlEscaped()));
    }
}

// Writes a single list of data paths to the Referenz folder that exportVaStReferenzData sets up.
// It does not offer that method's way of creating an empty project, so a case without a file name
// ends here.
void rsDroMainWindow::exportVaStReferenzData_Delete()
{
    const QString name = getFName();
    // Without a case file there is no folder and no base name to write under.
    if (name.isEmpty()) {
        QorServices::Message::message(this, QStringLiteral("Fehler"), InvalidName);
        return;
    }
    const QFileInfo fi(name);
    const QString folder = native(fi.absolutePath() + QStringLiteral("/Referenz"));
    // The name shares the _daten_ prefix of the other reference files. completeBaseName drops only
    // the last extension, so a.b.x leads to a.b_daten_loeschen.txt.
    const QString file = native(folder + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral("_daten_loeschen.txt"));
    QStringList paths;
    {
        QorServices::WaitCursor wait;
        // Unlike the export by status, this starts from the name Root with kind 1, passes status 0
        // and sets both flags. The block ends the wait cursor before a message appears.
        paths = sortedPaths(QStringLiteral("Root"), 1, 0, true, true);
    }
    bool opened = false;
    // As writeWhole replaces the file only as a whole, a list from an earlier run is still intact
    // after either of the two errors.
    if (!writeWhole(file, lines(paths), &opened)) {
        QorServices::Message::message(this, QStringLiteral("Fehler"),
                                      QString::fromUtf8(opened ? "Referenz-Datei konnte nicht geschrieben werden (%1)"
                                                               : "Referenz-Datei konnte nicht geöffnet werden (%1)")
                                          .arg(file.toHtmlEscaped()));
        return;
    }
    QorServices::Message::message(this, QStringLiteral("Hinweis"),
                                  QStringLiteral("Referenz-Datei erzeugt:\n\n%1").arg(folder.toHtmlEscaped()));
}
