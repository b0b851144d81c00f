#pragma once
#include "mainapp/rsdromainwindow.h"
#include <QStringList>

// The main window with the slots the backstage calls recorded instead of carried out. Slots
// called by name (queued or direct) reach these redeclarations first.
class RecordingMainWindow : public rsDroMainWindow
{
    Q_OBJECT
public:
    RecordingMainWindow() { rs_setCommonMainWindow(this); }
    ~RecordingMainWindow() override { rs_setCommonMainWindow(nullptr); }

    QStringList calls;
    // What the options held when the mode selection was called.
    QStringList flagAtCall;

public slots:
    void slotHandleModiSelection(PROGRAM_MODE modi, ulong command, QString startcode)
    {
        calls << QStringLiteral("slotHandleModiSelection(%1, %2, %3)").arg(modi).arg(command).arg(startcode);
    }
    int startDueAuswahl(PROGRAM_MODE modi, QString fall, int stapel = 0) override
    {
        Q_UNUSED(stapel);
        calls << QStringLiteral("startDueAuswahl(%1, %2)").arg(modi).arg(fall);
        return 0;
    }
    void backstageAction(QString action) override { calls << QStringLiteral("backstageAction(%1)").arg(action); }
    void doPaluImport() override { calls << QStringLiteral("doPaluImport()"); }
};
