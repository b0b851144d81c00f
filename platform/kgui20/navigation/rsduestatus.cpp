#include "kgui20/navigation/rsduestatus.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include <QHash>

namespace {
QHash<QString, int>& statuses()
{
    static QHash<QString, int> s;
    return s;
}
QHash<QString, int>& definitionFlags()
{
    static QHash<QString, int> f;
    return f;
}

template <typename F>
void walk(rsNaviNode* node, const F& f)
{
    if (!node)
        return;
    f(node);
    for (rsNaviNode* c = node->getFirstChild(); c; c = node->getNextChild(c))
        walk(c, f);
}

template <typename F>
void walkTree(const F& f)
{
    if (rsNaviTreeBase_* tree = rs_getNaviTree())
        for (rsNaviNode* top : tree->topLevelNodes())
            walk(top, f);
}
} // namespace

int rsDueStatus::get(const rsNaviNode* node) { return node ? statuses().value(node->getDlgPath()) : 0; }

void rsDueStatus::set(const rsNaviNode* node, int status)
{
    if (!node)
        return;
    if (status == 0)
        statuses().remove(node->getDlgPath());
    else
        statuses().insert(node->getDlgPath(), status);
}

int rsDueStatus::flags(const rsNaviNode* node) { return node ? definitionFlags().value(node->getDlgPath()) : 0; }
void rsDueStatus::setFlags(const QString& dlgPath, int flags) { definitionFlags().insert(dlgPath, flags); }
void rsDueStatus::clearAll() { statuses().clear(); }

void rs_setDueStatusOneRootNode(rsNaviNode* node, int status, bool recursive)
{
    if (!recursive) {
        rsDueStatus::set(node, status);
        return;
    }
    walk(node, [status](rsNaviNode* n) { rsDueStatus::set(n, status); });
}

void rs_updateDueStatusAllParents(rsNaviNode* node, int status)
{
    for (rsNaviNode* p = node ? node->getParent() : nullptr; p; p = p->getParent())
        if (rsDueStatus::get(p) < status)
            rsDueStatus::set(p, status);
}

void rs_setEditingStatusFromDueStatusAllNodes()
{
    walkTree([](rsNaviNode* n) {
        if (const int s = rsDueStatus::get(n))
            n->setEditingStatus(s);
    });
}

void rs_calcAllChildStatusFromPlausi()
{
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    walkTree([v](rsNaviNode* n) {
        if (rsDueStatus::get(n) != 0 || n->getDataPath().isEmpty())
            return;
        DatenBase* e = v ? v->GetDB(n->getDataPath().toString(), true, false, true) : nullptr;
        n->setEditingStatus(e && !e->IstLeerAll() ? 3 : 0);
    });
}

void rs_deleteAllDueStatusReject(Vezave*)
{
    // Status 0 of a node stands for a rejected mark; nothing is kept for it.
    for (auto it = statuses().begin(); it != statuses().end();)
        it = it.value() == 0 ? statuses().erase(it) : it + 1;
}

void qor_resetDueHinweisMetadaten(Vezave*)
{
    // The case keeps no takeover hints of its own here; the takeover marks stay.
}
