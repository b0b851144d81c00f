// File side of the main window: save, save-as, lock file and the default file name.
#include "mainapp/rsdromainwindow.h"
#include "mandverw/mvmsg.h"
#include "kcore20/globalinst.h"
#include "kcore20/personenlist.h"
#include "kcore20/project.h"
#include "kcore20/rsoptionsdict.h"
#include "kcore20/rsoptionsglobal.h"
#include "kcore20/vezave.h"
#include "kgui20/autosave.h"
#include "kgui20/lockfile.h"
#include "kgui20/rscommonapplication.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/testflags.h"
#include "qorservices512/message.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString Private = QStringLiteral("Private");
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
void runOnly(const char* key, int v) { opt()->updateOptionDataNotPersistent(QLatin1String(key), Private, v); }

const QString LockShort = QStringLiteral(
    "<p><b>Die Datei ist durch ein anderes Programm gesperrt. Sie können sie nicht $TR(speichern).</b></p><p>Ist dies nicht "
    "der Fall, können Sie die Sperrdatei löschen. (Sie hat den gleichen Dateinamen ergänzt um die Endung .lck)</p>");
const QString LockLong = QStringLiteral(
    "<p><b>Die Datei ist durch ein anderes Programm gesperrt. Sie können sie nicht $TR(speichern).</b></p><p>Sie haben "
    "folgende Möglichkeiten:</p><ul><li>$TR(Speichern) Sie die Datei im folgenden Dialog unter einem anderen Namen.</li>"
    "<li>Beenden Sie das andere Programm und $TR(speichern) Sie die Datei erneut.</li><li>Ist die Datei in keinem anderen "
    "Programm geöffnet, können Sie die Sperrdatei löschen. (Sie hat den gleichen Dateinamen ergänzt um die Endung .lck)</li></ul>");

QString mainCaseDescription(unsigned long mode)
{
    if (mode & 0x200)
        return QStringLiteral("EÜR");
    if (mode & 0x80)
        return QStringLiteral("USt");
    if (mode & 0x100)
        return QStringLiteral("GewSt");
    if (mode & 0x4000000)
        return QStringLiteral("Fahrtenbuch");
    return QString();
}

// Short description of a mode appended to a proposed name ("Name - EÜR"); none for the main mode.
QString withModeDescription(const QString& name, unsigned long mode)
{
    const QString d = mainCaseDescription(mode);
    return d.isEmpty() ? name : name + QStringLiteral(" - ") + d;
}

QString removeInvalidChars(QString name)
{
    name.remove(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")));
    return name.trimmed();
}
} // namespace

QString rsDroMainWindow::getDefaultFileName(ProjektIndex index)
{
    const unsigned long mode = QOR::Project::getCurrentModi();
    const QString ext = rsCommonApplication::getCurrentFileExtensionWithPoint(nullptr, true);
    QString name;
    if (PersonenList* pn = PN(index)) {
        const Person p = pn->person(0);
        QStringList parts;
        if (!p.vorname.isEmpty() || !p.nachname.isEmpty())
            parts << QStringList{p.vorname, p.nachname}.join(' ').trimmed();
        if (pn->hasSpouse() && (QOR::Project::isModiActive(0x10035) || QOR::Project::isModiActive(2))) {
            const Person s = pn->person(1);
            const QString spouse = QStringList{s.vorname, s.nachname}.join(' ').trimmed();
            if (!spouse.isEmpty())
                parts << spouse;
        }
        name = parts.join(QStringLiteral(" und "));
    }
    name = removeInvalidChars(name);
    if (!name.isEmpty() && !isPlanspielModus())
        return withModeDescription(name, mode) + ext;
    for (int n = 1;; ++n) {
        const QString candidate =
            withModeDescription((isPlanspielModus() ? QStringLiteral("Planspiel%1") : QStringLiteral("Datei%1")).arg(n), mode) + ext;
        if (!QFileInfo::exists(QDir(QOR::global::GetGlobal()->getSaveDir()).filePath(candidate)))
            return candidate;
    }
}

int rsDroMainWindow::saveAsFlow(rsCommandEvt*, ProjektIndex index, int flag, const QString& name)
{
    if (QOR::Project::isModiActive(0x2000) || isMVMode())
        return 0;
    if (isPlanspielModus())
        setFName(QString());
    QString old;
    bool newName = false;
    if (!getFName().isEmpty()) {
        old = getFName();
        if (!name.isNull()) {
            old = name;
            runOnly("SaveAsFirstSave", 0);
        }
    } else {
        old = getDefaultFileName(index);
        runOnly("SaveAsFirstSave", 1);
        newName = true;
    }
    QString chosen = old;
    rs_makeFileDirCurrentDir(getFName());
    const QString previous = getFName();
    if (!fSaveAsForm(chosen, QOR::filterList()))
        return 0;
    if (!old.isEmpty() && chosen != old)
        newName = true;
    Q_UNUSED(newName);
    if (flag == 0)
        setFName(chosen);
    statusFlags().clear(0x2 | 0x1);
    setMainCaption();
    // With a non-zero flag the chosen file is written, but it does not become the window's file.
    const int result = saveFlowTo(index, flag, chosen, chosen, flag == 0);
    if (result == 0 && flag == 0)
        setFName(previous);
    rs_makeHomeDirCurrentDir();
    if (flag == 0 && !isPlanspielModus())
        updateLastProject(getFName());
    if (isPlanspielModus() && result != 0) {
        updateLastProject(chosen);
        if (Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex()))
            v->ClearSichernNoetig();
        setFName(QString());
    }
    setMainCaption();
    return result;
}

int rsDroMainWindow::saveFlow(rsCommandEvt*, ProjektIndex index, int flag, const QString& name)
{
    if (QOR::Project::isModiActive(0x2000))
        return 0;
    if (opt()->getBoolOption(QStringLiteral("Musterfall"), QStringLiteral("FileProperties"))
        && !(QOR::global::rs_getTestFlags() & 0x4))
        return 0;
    if (isUxbImportConnected()) {
        const QString received = mvGetCaseFilePath();
        setFName(received);
        const QFileInfo fi(received);
        if (!received.isEmpty() && !fi.absoluteDir().exists())
            QDir().mkdir(fi.absolutePath());
        rs_makeFileDirCurrentDir(received);
    }
    if (getFName().isEmpty()) {
        runOnly("SaveAsCalledBySave", 1);
        return saveAsFlow(nullptr, index, flag, name);
    }
    return saveFlowTo(index, flag, name, getFName(), true);
}

int rsDroMainWindow::saveFlowTo(ProjektIndex index, int flag, const QString& name, const QString& target, bool commitName)
{
    auto handOver = [&]() {
        runOnly("SaveAsCalledBySave", 1);
        return saveAsFlow(nullptr, index, flag, name);
    };
    if (statusFlags().isSet(0x2)) {
        QorServices::Message::message(this, QStringLiteral("Fehler"), QStringLiteral("Der Datenträger ist schreibgeschützt."));
        return handOver();
    }
    if (statusFlags().isSet(0x1))
        return handOver();

    // The extension goes on a local name; the window takes it only when the save goes ahead.
    QString file = target;
    const QString ext = rsCommonApplication::getCurrentFileExtensionWithPoint(nullptr, true);
    const QFileInfo fi(file);
    const bool needsExt = fi.completeSuffix().isEmpty() || ('.' + fi.suffix()).toLower() != ext.toLower();
    if (needsExt && (fi.suffix().isEmpty() || (QOR::global::rs_getTestFlags() == 0 && !rs_isAnyTest()))) {
        file += ext;
        if (QFileInfo::exists(file)
            && QorServices::Message::message(this, QStringLiteral("Achtung"),
                                             QStringLiteral("Die Datei existiert schon. Möchten Sie diese Datei ersetzen?"),
                                             {QStringLiteral("Ersetzen"), QStringLiteral("Abbrechen")}, 1)
                   != 0)
            return 0;
    }
    bool ok = true;
    const QFileInfo target2(file);
    if (!target2.absoluteDir().exists()) {
        QorServices::Message::message(this, QStringLiteral("Fehler"), QStringLiteral("Das angegebene Verzeichnis existiert nicht."));
        ok = false;
    }
    if (target2.exists() && !QOR::global::rs_isWritable(file)) {
        QorServices::Message::message(this, QStringLiteral("Fehler"), QStringLiteral("Der Datenträger ist schreibgeschützt."));
        ok = false;
    }
    if (LockFile::isLocked(file)) {
        QorServices::Message::message(this, QStringLiteral("Fehler"), isMVMode() ? LockShort : LockLong);
        ok = false;
    }
    if (!ok)
        return handOver();
    if (commitName && flag == 0)
        setFName(file);

    const DB_ERROR res = saveCaseFile(file, index);
    if (res == 0 && isMVMode()) {
        mvAddStatusFlags(2);
        mvSignalWaitEvent();
    }
    showIoError(res);
    if (isPlanspielModus())
        setFName(QString());
    else if (flag == 0)
        updateLastProject(file);
    setMainCaption();
    return res == 0 ? 1 : 0;
}

DB_ERROR rsDroMainWindow::saveCaseFile(const QString& path, ProjektIndex index)
{
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    const bool unsavedBefore = v && v->SichernNoetig();
    const DB_ERROR res = sichernDB(path, index);
    if (res < 0)
        return res;
    if (path == AutoSave::getAutoSaveName()) {
        if (unsavedBefore && v)
            v->SetSichernNoetig();   // an autosave never counts as a save
        return res;
    }
    if (isPlanspielModus())
        return res;
    {
        ScopedAutosaveOff off;
        const zTime previous = AutoSave::autoSaveTime(zTime::badTime());
        AutoSave::cleanUpAutoSave();
        AutoSave::autoSaveTime(previous);
        LockFile::cleanUpLockFile();
        AutoSave::autoSave(this, -1);
        statusFlags().clear(0x1 | 0x2);
        LockFile::lockFile(path);
    }
    return res;
}

bool rsDroMainWindow::saveActiveCaseFile(const QString& path)
{
    return !path.isEmpty() && saveCaseFile(path, ProjektIndex::activeIndex()) == 0;
}
