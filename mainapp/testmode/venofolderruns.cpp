// Developer runs over folder trees of case files: the data-version correction (command 160).
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/casefile/fallinfo.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/globalinst.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/program/project.h"
#include "kgui20/casefile/autosave.h"
#include "kgui20/casefile/rscaseslots.h"
#include "kgui20/dialogs/filterlist.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "kgui20/dialogs/rsmessages.h"
#include "kgui20/mainwindow/rsmainprogressbar.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/widgets/rswaitcursor.h"
#include "QorSdkCore/wholefilewriter.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>

namespace {
const QString UpdateTitle = QStringLiteral("Ergebnis der Aktualisierung");
const QString UpdatePage = QStringLiteral("AktualisierungsErgebnis.html");

QWidget* pageParent(QWidget* fallback)
{
    rsCommonApplication* app = rsCommonApplication::instance();
    return app && app->commonMainWidget() ? app->commonMainWidget() : fallback;
}

// A list entry of the result page: the text names its file, as plain text in the page.
QString entryFor(const QString& path) { return QStringLiteral("Fehler1: %1").arg(path.toHtmlEscaped()); }

// The test flags and "BlockAutoSave" (for this run only) are set back on every way out.
class CorrectionRunState
{
public:
    CorrectionRunState()
        : m_flags(QOR::global::rs_getTestFlags()),
          m_block(rsOptionsGlobal::getInstance()->getOptionData(QStringLiteral("BlockAutoSave"), QStringLiteral("Private"), QVariant()))
    {
        QOR::global::rs_setTestFlags(0x4000);
        rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent(QStringLiteral("BlockAutoSave"), QStringLiteral("Private"), 1);
    }
    ~CorrectionRunState()
    {
        QOR::global::rs_setTestFlags(0);
        QOR::global::rs_setTestFlags(m_flags);
        rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent(QStringLiteral("BlockAutoSave"), QStringLiteral("Private"),
                                                                     m_block.isValid() ? m_block : QVariant(0));
    }
    CorrectionRunState(const CorrectionRunState&) = delete;
    CorrectionRunState& operator=(const CorrectionRunState&) = delete;

private:
    unsigned long m_flags;
    QVariant m_block;
    ScopedAutosaveOff m_autosaveOff;
};

bool& correctionRunning()
{
    static bool running = false;
    return running;
}
} // namespace

bool erzeugeBackupKopie(const QString& path)
{
    static const QString backupName = QStringLiteral("backup");
    const QFileInfo fi(path);
    const QString folder = fi.dir().absolutePath();
    const QString backupDir = folder + QLatin1Char('/') + backupName;
    if (!QFileInfo(backupDir).isDir() && !QDir(folder).mkdir(backupName)) {
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("BackUp-Verzeichniss konnte nicht erstellt werden -> Abbruch!!"));
        return false;
    }
    const QString target = backupDir + QLatin1Char('/') + fi.fileName() + QLatin1Char('.') + backupName;
    // The first backup of a file is kept: later runs never overwrite it.
    if (fi.exists() && !QFileInfo::exists(target) && !QOR::WholeFileWriter::copy(path, target)) {
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("BackUp-Datei konnte nicht erstellt werden -> Abbruch!!"));
        return false;
    }
    return true;
}

bool rsDroMainWindow::korrigiereDatenversion(const QString& path)
{
    // The run lets events through between files; a second start meanwhile is refused.
    if (correctionRunning()) {
        rs_logWarning(QStringLiteral("Datenversion-Korrektur läuft bereits; der zweite Start wird abgelehnt."));
        return false;
    }
    correctionRunning() = true;
    struct Done
    {
        ~Done() { correctionRunning() = false; }
    } done;
    const CorrectionRunState state;
    const unsigned long savedMode = QOR::Project::getCurrentModi();
    const ProjektIndex savedActive = ProjektIndex::activeIndex();

    QStringList files;
    if (!path.isEmpty()) {
        if (!QFileInfo(path).isFile()) {
            qor_logAssert(__FILE__, __LINE__, QStringLiteral("Datei für Datenversion-Korrektur kann nicht gefunden werden?!"));
            return false;
        }
        files << path;
    } else {
        const QString proposal = rsOptionsGlobal::getInstance()->getOptionData(QStringLiteral("SaveDir"), QString(), QString()).toString();
        const QString folder = rsFileDialog::getExistingDirectory(
            this, QStringLiteral("Bitte wählen Sie das Startverzeichnis der rekursiven Suche der Dateien für ihre Aktualisierung aus."),
            proposal, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
        QOR::filterList filters;
        rs_fillFiletypeByModeAndYear(filters, savedMode, false);
        if (!folder.isEmpty())
            findFilesRecursive(QDir::cleanPath(folder), filters, &files);
        if (files.isEmpty()) {
            RS_MessageEx(pageParent(this),
                         QStringLiteral("In dem angegeben Verzeichnis [%1] sowie den Unterverzeichnissen konnte keine passende Datei "
                                        "gefunden werden.\n")
                             .arg(folder.toHtmlEscaped()),
                         UpdateTitle, UpdatePage, 9, -1);
            return false;
        }
    }

    QStringList loadErrors, saveErrors, rewritten, skipped;
    rs_setWaitCursor();
    rsMainProgressBar::start(QStringLiteral("Aktualisierung der Dateien ..."), 0, files.size() - 1, true, true);
    const QFontMetrics metrics(font());
    for (const QString& file : files) {
        QCoreApplication::processEvents();
        if (!erzeugeBackupKopie(file)) {
            skipped << file.toHtmlEscaped();
            continue;
        }
        rsMainProgressBar::setText(QStringLiteral("Aktualisiere: ") + metrics.elidedText(file, Qt::ElideMiddle, 550));
        const int year = QOR::global::GetGlobal()->getVezavejahr_4(0);
        const ProjektIndex slot = ProjektIndex::neu(3).restorable();
        const ProjektIndexAutoRemove remove(slot);
        ProjektIndex::setActiveIndex(slot);
        QOR::global::GetGlobal()->setVezavejahr(year);
        const DateiFabrik::TellumarProjectInfo header(file, false);
        QOR::Project::setCurrentModi(header.getModiToLoadWithAbs());
        const int loaded = QOR::global::rs_ladenDB(file, slot, VORJAHRESDATEN_NEIN, nullptr, 0x52);
        if (loaded != 0) {
            loadErrors << entryFor(file);
        } else if (Vezave* v = GetVezavePtrGlobal(slot)) {
            v->UpdateAll();
            v->SetSichernNoetig();
            FallInfo::StoreIntoDict(file, 1, nullptr, slot);
            if (slot.sichern(file) != 0)
                saveErrors << entryFor(file);
            else
                rewritten << file.toHtmlEscaped();
        } else {
            loadErrors << entryFor(file);
        }
        slot.deleteVezaveberechnungPtr();
        DeleteVezavePtr(true, slot);
        rsMainProgressBar::step(1);
        ProjektIndex::setActiveIndex(savedActive);   // never left on a slot that is about to go
    }
    QOR::Project::setCurrentModi(savedMode);
    ProjektIndex::setActiveIndex(savedActive);
    rsMainProgressBar::close();
    rs_unsetWaitCursor();

    QString page;
    int listed = appendHtmlList(loadErrors, QStringLiteral("Bei folgenden Dateien sind Fehler beim Einladen aufgetreten"), page);
    listed += appendHtmlList(saveErrors, QStringLiteral("Bei folgenden Dateien sind Fehler beim Speichern aufgetreten"), page);
    listed += appendHtmlList(rewritten, QStringLiteral("Folgende Dateien wurden erfolgreich übernommen"), page);
    listed += appendHtmlList(skipped, QStringLiteral("Folgende Dateien wurden übersprungen, weil keine Sicherungskopie angelegt werden konnte"),
                             page);
    if (listed > 0)
        RS_MessageEx(pageParent(this), page, UpdateTitle, UpdatePage, 9, -1);
    return skipped.isEmpty();
}
