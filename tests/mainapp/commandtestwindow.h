#pragma once
// A main window for the command tests: records where commands arrive instead of running the
// features behind the command families and the viewer pages.
#include "mainapp/rsdromainwindow.h"
#include "mainapp/window/viewcontroller.h"
#include "kgui20/dataview/zwindialog.h"
#include <QList>
#include <QStringList>

class RecordingDialog : public zWinDialog
{
public:
    using zWinDialog::zWinDialog;
    long command(rsCommandEvt* evt) override
    {
        received << evt->getCommandId();
        return 1;
    }
    void DatenBase_Set() override { ++stored; }
    void DatenBase_Get() override { ++loaded; }
    int doDialogPlausi(int, bool) override { return refuse ? 0 : 1; }
    QList<int> received;
    int stored = 0;
    int loaded = 0;
    bool refuse = false;
};

class CommandTestWindow : public rsDroMainWindow
{
public:
    long handleCommandFamily(const char* family, rsCommandEvt* evt) override
    {
        families << QStringLiteral("%1:%2").arg(QLatin1String(family)).arg(evt->getCommandId());
        if (nested && evt->getCommandId() == nested) {
            const int id = nested;
            nested = 0;
            QOR::global::SendQtWmCommand(id, 0L, this);
        }
        return familyResult;
    }
    void restartModeSelection(bool a, bool b) override { restarts << QStringLiteral("%1,%2").arg(a).arg(b); }
    void showViewerSeiten(declSlist<Identifikator>& list, int viewer, int cmd) override
    {
        shownLists << list;
        shownListArgs << QStringLiteral("%1,%2").arg(viewer).arg(cmd);
    }
    void showViewerSeite(Identifikator id, int viewer, int cmd) override
    {
        shownPages << id;
        shownListArgs << QStringLiteral("%1,%2").arg(viewer).arg(cmd);
    }
    void showAnlage(int id) override { anlagen << id; }
    void updateVezaveData() override
    {
        ++vezaveUpdates;
        rsDroMainWindow::updateVezaveData();
    }
    long commandFirst(rsCommandEvt* evt) override
    {
        firstSeen << evt->getCommandId();
        return firstOverride ? firstOverride : rsDroMainWindow::commandFirst(evt);
    }

    QStringList families;
    QStringList restarts;
    QList<declSlist<Identifikator>> shownLists;
    QList<Identifikator> shownPages;
    QStringList shownListArgs;
    QList<int> anlagen;
    QList<int> firstSeen;
    int vezaveUpdates = 0;
    long familyResult = 1;
    long firstOverride = 0;
    int nested = 0;
};
