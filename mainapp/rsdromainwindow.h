#pragma once
#include "kgui20/rscommonmainwindow.h"

// The program's main window.
class rsDroMainWindow : public rsVezaveMainWindow
{
    Q_OBJECT
public:
    explicit rsDroMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~rsDroMainWindow() override;

signals:
    void backstageShown();
    void backstageClosed();

public slots:
    void onBackstageShown();
    void onBackstageClosed();
    void slotUpdateSaveButton();
    void slotUndoRedoAvailable(bool undo, bool redo);
    void showElsterStapel();
};
