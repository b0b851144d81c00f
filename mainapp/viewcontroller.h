#pragma once
#include "kgui20/viewcontrollerbase.h"

class rsDroMainWindow;

// The main window's view controller: the program's view commands over the framework's base,
// and the refresh of the form views around the case's form contents.
class ViewController : public ViewControllerBase
{
public:
    explicit ViewController(rsDroMainWindow* window);
    ~ViewController() override;

    long command(rsCommandEvt* evt) override;
    FormularTypeBase* getFInhalt(bool force) override;
    void discardFInhalt() override;
    int selectFormularDirektViewer(declSlist<Identifikator>* pages, rsFviewTreeNode* node) override;
    QOR::FormModelGuiBridge* createFormModelGuiBridge() override;

private:
    rsDroMainWindow* mainWin() const;
    // Stores the open dialog's data; false when it refused (the command then answers 42).
    bool saveOpenDialog();
    long viewerCommand(int id);
    long formViewerCommand(int id);
    long computationPages(int id);
    long attachmentRefresh(int anlageId);
    long printCommand(rsCommandEvt* evt);
};
