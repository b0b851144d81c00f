#include "kgui20/casefile/autosave.h"
#include "kgui20/rscommonapplication.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "qorplatformapi512/clock.h"
#include "qorplatformapi512/folders.h"
#include <QFile>
#include <QFileInfo>

namespace {
struct State
{
    int suspended = 0;
    int writing = 0;
    int command = 0;
    int interval = 600;
    zTime time;
    QDateTime cycleStart;
};
State& st()
{
    static State s;
    return s;
}
} // namespace

QString AutoSave::getAutoSaveName()
{
    return QorPlatformApi::Folders::writableHome() + QStringLiteral("/autosave")
           + rsCommonApplication::getCurrentFileExtensionWithPoint(nullptr, true);
}

zTime AutoSave::autoSaveTime(const zTime& time)
{
    const zTime old = st().time;
    st().time = time;
    return old;
}

void AutoSave::cleanUpAutoSave()
{
    const rsCommonApplication* app = rsCommonApplication::instance();
    if (app && app->endsWithoutInteraction())
        return;
    QFile::remove(getAutoSaveName());
}

void AutoSave::initAutoSave(int command)
{
    st().command = command;
    st().cycleStart = QorPlatformApi::Clock::now();
}

int AutoSave::autoSaveCommand() { return st().command; }
bool AutoSave::isSuspended() { return st().suspended > 0; }
int AutoSave::intervalSeconds() { return st().interval; }
void AutoSave::setIntervalSeconds(int seconds) { st().interval = seconds; }
QDateTime AutoSave::cycleStart() { return st().cycleStart; }

namespace {
// The copy is written whole through the case-file writer; a case saved under the autosave name
// itself is never written over by a copy.
bool writeCopy(const ProjektIndex& idx)
{
    const QString name = AutoSave::getAutoSaveName();
    if (!idx.fileName().isEmpty() && QFileInfo(idx.fileName()).absoluteFilePath() == QFileInfo(name).absoluteFilePath())
        return false;
    ScopedInAutoSave writing;
    return DateiFabrik::save(name, idx, false) == DateiFabrik::Ok;
}
} // namespace

bool AutoSave::autoSave(QWidget*, int mode)
{
    if (mode == -1) {
        st().cycleStart = QorPlatformApi::Clock::now();
        return false;
    }
    if (isSuspended())
        return false;
    const ProjektIndex idx = ProjektIndex::activeIndex();
    Vezave* v = idx.vezave();
    if (!v || !v->SichernNoetig())
        return false;
    const QDateTime now = QorPlatformApi::Clock::now();
    if (st().cycleStart.isValid() && st().cycleStart.secsTo(now) < st().interval)
        return false;
    st().cycleStart = now;
    return writeCopy(idx);
}

bool AutoSave::saveNow()
{
    const ProjektIndex idx = ProjektIndex::activeIndex();
    Vezave* v = idx.vezave();
    if (!v || !v->SichernNoetig())
        return false;
    return writeCopy(idx);
}

bool AutoSave::isInAutoSave() { return st().writing > 0; }
ScopedInAutoSave::ScopedInAutoSave() { ++st().writing; }
ScopedInAutoSave::~ScopedInAutoSave() { --st().writing; }

ScopedAutosaveOff::ScopedAutosaveOff() { ++st().suspended; }
ScopedAutosaveOff::~ScopedAutosaveOff() { --st().suspended; }

namespace {
bool g_inRecover = false;
}
bool AutoSave::isInRecoverAutoSave() { return g_inRecover; }
void AutoSave::setInRecoverAutoSave(bool on) { g_inRecover = on; }
