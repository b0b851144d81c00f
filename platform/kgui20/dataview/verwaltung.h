#pragma once
#include <QDialog>
#include <QList>
#include <QPointer>

class rsCommandEvt;
class zWinDialog;

// Window modes of the dialog framework: 1 the main dialog area, 3 the dialog info frame.
typedef int WinModeType;

// Hosts the dialogs of one frame; the last added is its top dialog.
class DlgFrame : public QDialog
{
    Q_OBJECT
public:
    explicit DlgFrame(WinModeType mode, QWidget* parent = nullptr);
    WinModeType winMode() const { return m_mode; }
    // The dialog frame of an info frame: the frame itself.
    DlgFrame* getDlgFrame() { return this; }
    void addDialog(zWinDialog* dlg);
    zWinDialog* getTop() const;
    // Runs the frame modally (through the interaction seam); answers the dialog result.
    int modal();
    int exec() override { return modal(); }
    // Closes the frame; with ask the top dialog may first store its data.
    void closeFrame(bool ask);

private:
    WinModeType m_mode;
    QList<QPointer<zWinDialog>> m_dialogs;
};

// The framed window that shows a frame of dialogs as a window of its own.
using DlgInfoFrame = DlgFrame;

// The framework's stack of open data-entry dialogs.
class Verwaltung
{
public:
    // The topmost open dialog, or null.
    zWinDialog* GetTop() const;
    // The topmost dialog that edits data (every dialog of the stack does here).
    zWinDialog* GetEditTop() const { return GetTop(); }
    void push(zWinDialog* dlg);
    void remove(zWinDialog* dlg);
    int count() const;
    // Stores the top dialog's data after its check; false when the dialog refused (nothing is
    // stored then). With no dialog open there is nothing to refuse.
    bool saveTop(bool askUser, bool showErrors, bool store, bool closeAfter);
    // Closes every dialog and frame; the command that asked for it is passed on to nothing.
    void KillAll();
    void KillAll(rsCommandEvt* evt);
    int killAllCount() const { return m_killAll; }

    void addDlgInfoFrame(DlgInfoFrame* frame);
    DlgInfoFrame* findDlgInfoFrame(WinModeType mode) const;
    DlgInfoFrame* getTopDlgInfoFrame() const;

private:
    QList<QPointer<zWinDialog>> m_stack;
    QList<QPointer<DlgInfoFrame>> m_frames;
    int m_killAll = 0;
};

// The window stack of that kind (the program uses 1).
Verwaltung* GetFensterStack(int kind);
