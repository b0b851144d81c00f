#pragma once
#include "kcore20/text/zdate.h"
#include <QDateTime>
#include <QString>
#include <functional>

class QWidget;

// Autosave of the active case: a copy written to one file in the writable home when the case
// has unsaved changes and the interval has passed. A save does not count as a save of the case.
class AutoSave
{
public:
    static QString getAutoSaveName();
    // Sets the autosave time of day and answers the previous one.
    static zTime autoSaveTime(const zTime& time);
    // Removes the program's own copy, unless the program ends without asking: then it is what the
    // next start offers. A copy left by an earlier run is left alone.
    static void cleanUpAutoSave();
    // Gives up the lock of the program's copy and keeps the copy (the program ends by a signal).
    static void releaseCopy();
    // A copy left by an earlier run that no running program holds; empty when there is none.
    static QString pendingCopy();
    // At start: offers a copy left by an earlier run. Kept, it becomes a case file of its own in
    // the save folder, which the open handler opens; discarded, it is removed. Answers the file
    // kept (empty otherwise).
    static QString offerPendingCopy(QWidget* parent);
    using OpenHandler = std::function<void(const QString& path)>;
    static void setOpenHandler(OpenHandler handler);
    // Starts a new cycle for the current case; the command is the one the timer runs.
    static void initAutoSave(int command);
    static int autoSaveCommand();
    // mode -1: restart the cycle (the case was just saved). Otherwise writes the copy when due;
    // answers whether it wrote one.
    static bool autoSave(QWidget* window, int mode);
    // Writes the copy now when the active case has unsaved changes, whatever the interval or a
    // suspension (the program is ending without asking); answers whether it wrote one.
    static bool saveNow();
    static bool isSuspended();
    // True while an autosave copy is being written (dialog saves then count only when changed).
    static bool isInAutoSave();
    // A recovery from the autosave copy is running (set by the recovery).
    static bool isInRecoverAutoSave();
    static void setInRecoverAutoSave(bool on);
    static int intervalSeconds();
    static void setIntervalSeconds(int seconds);
    static QDateTime cycleStart();
};

// Marks the time an autosave copy is written.
class ScopedInAutoSave
{
public:
    ScopedInAutoSave();
    ~ScopedInAutoSave();
    ScopedInAutoSave(const ScopedInAutoSave&) = delete;
    ScopedInAutoSave& operator=(const ScopedInAutoSave&) = delete;
};

// Autosave is suspended while a guard lives.
class ScopedAutosaveOff
{
public:
    ScopedAutosaveOff();
    ~ScopedAutosaveOff();
    ScopedAutosaveOff(const ScopedAutosaveOff&) = delete;
    ScopedAutosaveOff& operator=(const ScopedAutosaveOff&) = delete;
};
