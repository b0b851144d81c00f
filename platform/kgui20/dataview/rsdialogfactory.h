#pragma once
#include "kgui20/dataview/verwaltung.h"
#include <QString>
#include <functional>

class DatenBase;
class QWidget;
class rsNaviNode;
class zWinDialog;

// Factory of the data-entry dialogs of the older dialog framework.
class rsDialogFactory
{
public:
    static void setDlgFrameWithStatusbar(bool on);
    static bool isDlgFrameWithStatusbar();
    // Window mode that new dialogs are built for (1 the main dialog area).
    static WinModeType getDefaultWinMode();
    static void setDefaultWinMode(WinModeType mode);

    // Builds the dialog of a node into a new frame of the default window mode and puts both
    // on the window stack; null without a node.
    static zWinDialog* buildDialogFromNode(QWidget* parent, rsNaviNode* node, int id);
    // The node of a numbered root dialog for that owner (searched below start, else in the
    // navigation tree); null when there is none.
    static rsNaviNode* naviRootNode(rsNaviNode* start, int id, int owner);

    // A new data element of the registered class for a dialog that edits data of its own (a
    // wizard): it belongs to no case, so it is never saved with one. The dialog's
    // GetEditDatenPtr answers it; the caller releases it.
    static DatenBase* buildDatenBasePtr(zWinDialog* dialog, const QString& className);

    // Dialog classes by dialog path; without one a plain dialog with the node's title is built.
    using Builder = std::function<zWinDialog*(QWidget* parent, rsNaviNode* node)>;
    static void registerDialog(const QString& dlgPath, Builder builder);
    // A dialog of its own is registered for the path (it is shown as a window of its own).
    static bool isRegistered(const QString& dlgPath);
    static void clearRegisteredDialogs();
    // Shows the frame of a dialog of its own as a window of a size to work in: the larger of
    // what its dialog asks for and two thirds of the program's window, within the screen's free
    // area, over the program's window. A frame already shown keeps its place and size.
    static void showAsWindow(DlgFrame* frame);
    // A dialog's lists take no wider a place than a few words need (the open list shows its
    // entries whole) and its texts wrap, so that long ones do not widen it past a small screen.
    static void fitNarrowScreens(QWidget* dialog);
};

// Opens the root dialog of a node in the main dialog area.
void rs_buildRootDialog(rsNaviNode* node);
// The same for a numbered root node and an owner.
void rs_buildRootDialog(int id, int owner);
