#include "kgui20/dataview/rsdialogfactory.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "kgui20/dataview/zwindialog.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include <QHash>

namespace {
bool& withStatusbar()
{
    static bool b = true;
    return b;
}

WinModeType& defaultMode()
{
    static WinModeType m = 1;
    return m;
}

QHash<QString, rsDialogFactory::Builder>& builders()
{
    static QHash<QString, rsDialogFactory::Builder> b;
    return b;
}
} // namespace

DatenBase* rsDialogFactory::buildDatenBasePtr(zWinDialog* dialog, const QString& className)
{
    DatenBase* e = rsAddDatenBaseBuildList::build(className);
    if (!e)
        e = new DatenBase(className);
    e->initVars();
    if (dialog)
        dialog->SetEditDatenPtr(e, 0);
    return e;
}

void rsDialogFactory::setDlgFrameWithStatusbar(bool on) { withStatusbar() = on; }
bool rsDialogFactory::isDlgFrameWithStatusbar() { return withStatusbar(); }
WinModeType rsDialogFactory::getDefaultWinMode() { return defaultMode(); }
void rsDialogFactory::setDefaultWinMode(WinModeType mode) { defaultMode() = mode; }

void rsDialogFactory::registerDialog(const QString& dlgPath, Builder builder) { builders().insert(dlgPath, std::move(builder)); }
void rsDialogFactory::clearRegisteredDialogs() { builders().clear(); }
bool rsDialogFactory::isRegistered(const QString& dlgPath) { return builders().contains(dlgPath); }

zWinDialog* rsDialogFactory::buildDialogFromNode(QWidget* parent, rsNaviNode* node, int)
{
    if (!node)
        return nullptr;
    zWinDialog* dlg = nullptr;
    const auto it = builders().constFind(node->getDlgPath());
    if (it != builders().constEnd())
        dlg = (*it)(parent, node);
    else {
        dlg = new zWinDialog(parent);
        dlg->setOrgCaption(node->getTitle());
    }
    if (!dlg)
        return nullptr;
    dlg->setDlgPath(node->getDlgPath());
    auto* frame = new DlgFrame(defaultMode(), parent);
    frame->setWindowTitle(dlg->windowTitle());
    frame->addDialog(dlg);
    GetFensterStack(1)->addDlgInfoFrame(frame);
    GetFensterStack(1)->push(dlg);
    return dlg;
}

rsNaviNode* rsDialogFactory::naviRootNode(rsNaviNode* start, int id, int owner)
{
    rsNaviTreeBase_* tree = rs_getNaviTree();
    return tree ? tree->getNodeById(id, owner, start) : nullptr;
}

void rs_buildRootDialog(rsNaviNode* node)
{
    const WinModeType saved = rsDialogFactory::getDefaultWinMode();
    rsDialogFactory::setDefaultWinMode(1);
    if (zWinDialog* dlg = rsDialogFactory::buildDialogFromNode(nullptr, node, node ? node->getNodeId() : 0))
        if (DlgFrame* frame = dlg->parentDlgFrame())
            frame->show();
    rsDialogFactory::setDefaultWinMode(saved);
}

void rs_buildRootDialog(int id, int owner) { rs_buildRootDialog(rsDialogFactory::naviRootNode(nullptr, id, owner)); }
