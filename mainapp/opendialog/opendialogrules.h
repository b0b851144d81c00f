#pragma once
#include "kcore20/program/project.h"
#include <QDir>
#include <QList>
#include <QString>
#include <functional>

// The decisions of the open dialog and its pages that depend only on type, mode and a few
// facts about the run; kept apart from the widgets so that every table can be checked.
namespace OpenDialogRules {

// The dialog's types, as OpenDialog::Type numbers them.
enum Type { Oeffnen = 0, OeffnenAuswahl = 1, Due = 2, DueAuswahl = 3, Musterfall = 4 };

enum class Page { RecentFiles, PrevYearFiles, Ordner, Cloud, Musterfall, Lirapax, Palu, Stapel };

struct PageFacts
{
    bool recentListUsable = false;     // registry usable and the (filtered) list not empty
    bool prevYearListUsable = false;   // the same for the previous year's list
    bool cloudActive = false;
    unsigned long testFlags = 0;
};

// The pages of a dialog in list order.
QList<Page> pages(int type, PROGRAM_MODE mode, const PageFacts& facts);

// One addition to the previous-year list: the registry (previous year or this year) and mode.
struct Source
{
    bool lastYear = true;
    PROGRAM_MODE mode = 0;
    bool operator==(const Source& o) const { return lastYear == o.lastYear && mode == o.mode; }
};
QList<Source> prevYearAdditions(PROGRAM_MODE mode, const std::function<bool(PROGRAM_MODE)>& available);

// What the cloud file page asks the cloud storage for.
int cloudFileType(PROGRAM_MODE mode);
int cloudFilter(bool takeover, PROGRAM_MODE mode);

// The configuration file of a sample-case kind (1 to 5); empty for any other kind.
QString musterfallFileName(int kind);

// The kind of file the chooser asks for: 2 a previous-year file (types 2 and 3), else 1.
int fofVer(int type);
QString chooserTitle(int fofVer);

// Facts the file chooser's start folder is derived from.
struct StartFacts
{
    QString lastImportedProject;               // INI "LastImportedProject"
    bool hasVorjahrSaveDir = false;            // option "SaveDir" of "Vorjahr" exists
    QString vorjahrSaveDir;
    QString lastProject;                       // the last used case file
    std::function<bool(const QString&)> isCloudCase;
    QString defaultFileDir;
};
QString chooserStartFolder(const QString& argument, int fofVer, const StartFacts& facts);

// Facts the folder page gathers its folders from.
struct FolderFacts
{
    QList<QDir> given;
    QStringList recentFiles;                   // paths of the registry entries, in order
    std::function<bool(const QString&)> isCloudCase;
    QString documents;
    bool datenuebernahme = false;
    QString saveDir;                           // the program's save folder (open variant)
    QString currentCase;                       // the open case file (open variant)
    QString importedOrVorjahr;                 // S of the takeover variant
};
struct Folders
{
    QString current;                           // "Aktueller Ordner", empty for none
    QList<QDir> recent;                        // at most 6
};
Folders gatherFolders(const FolderFacts& facts);
// Folders below the home folder's "Library" get no button.
bool hiddenFolder(const QDir& dir);

} // namespace OpenDialogRules
