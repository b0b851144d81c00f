#include "rsnavitreebase.h"
#include "kcore20/datenbase.h"

rsNaviNode::rsNaviNode(const QString& dlgPath, const QString& title, int showOwner, const QorServices::NaviPath& dataPath)
    : m_path(dlgPath), m_title(title), m_showOwner(showOwner), m_dataPath(dataPath)
{
}

rsNaviTreeBase_::rsNaviTreeBase_() = default;

rsNaviTreeBase_::~rsNaviTreeBase_()
{
    if (rs_getNaviTree() == this)
        rs_setNaviTree(nullptr);
}

rsNaviNode* rsNaviTreeBase_::addNode(std::unique_ptr<rsNaviNode> node, rsNaviNode* parent)
{
    rsNaviNode* n = node.get();
    n->m_parent = parent;
    if (parent)
        parent->m_children.push_back(std::move(node));
    else
        m_top.push_back(std::move(node));
    if (!m_byPath.contains(n->getPath()))
        m_byPath.insert(n->getPath(), n);
    return n;
}

void rsNaviTreeBase_::clear()
{
    m_byPath.clear();
    m_top.clear();
}

rsNaviNode* rsNaviTreeBase_::getNode(const QString& dlgPath) const { return m_byPath.value(dlgPath); }

namespace {
rsNaviNode* findByData(rsNaviNode* n, const QorServices::NaviPath& path)
{
    if (n->getDataPath() == path)
        return n;
    for (int i = 0; i < n->childCount(); ++i)
        if (rsNaviNode* hit = findByData(n->child(i), path))
            return hit;
    return nullptr;
}

rsNaviTreeBase_* g_tree = nullptr;

QHash<QString, QString>& lastEditPaths()
{
    static QHash<QString, QString> m;
    return m;
}
} // namespace

rsNaviNode* rsNaviTreeBase_::getNodeByDataPath(const QorServices::NaviPath& path, rsNaviNode* start) const
{
    if (path.isEmpty())
        return nullptr;
    if (start)
        return findByData(start, path);
    for (const auto& n : m_top)
        if (rsNaviNode* hit = findByData(n.get(), path))
            return hit;
    return nullptr;
}

rsNaviTreeBase_* rs_getNaviTree() { return g_tree; }
void rs_setNaviTree(rsNaviTreeBase_* tree) { g_tree = tree; }

// Keyed by the element's data path, so that a deleted element leaves no dangling key.
QString rs_getLastEditPath(const DatenBase* element)
{
    return element ? lastEditPaths().value(element->path()) : QString();
}

void rs_setLastEditPath(const DatenBase* element, const QString& dlgPath)
{
    if (element)
        lastEditPaths().insert(element->path(), dlgPath);
}

namespace {
void collectById(rsNaviNode* n, int id, std::vector<rsNaviNode*>& out)
{
    if (n->getNodeId() == id)
        out.push_back(n);
    for (int i = 0; i < n->childCount(); ++i)
        collectById(n->child(i), id, out);
}
} // namespace

rsNaviNode* rsNaviTreeBase_::getNodeById(int nodeId, int owner, rsNaviNode* start) const
{
    if (nodeId == 0)
        return nullptr;
    std::vector<rsNaviNode*> hits;
    if (start)
        collectById(start, nodeId, hits);
    else
        for (const auto& n : m_top)
            collectById(n.get(), nodeId, hits);
    for (rsNaviNode* n : hits)
        if (owner == 0 || n->getShowOwner() == owner)
            return n;
    return hits.empty() ? nullptr : hits.front();
}

rsNaviNode* rsNaviNode::getNextChild(const rsNaviNode* current) const
{
    for (size_t i = 0; i + 1 < m_children.size(); ++i)
        if (m_children[i].get() == current)
            return m_children[i + 1].get();
    return nullptr;
}

QList<rsNaviNode*> rsNaviTreeBase_::topLevelNodes() const
{
    QList<rsNaviNode*> out;
    for (const auto& n : m_top)
        out << n.get();
    return out;
}
