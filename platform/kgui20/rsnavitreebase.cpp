/*
 * Builds and searches the navigation tree. Nodes are owned by their parent, top nodes by the tree,
 * and the lookups hand out plain pointers into that structure. A hash finds nodes by dialog path,
 * while searches by data path or node id walk the tree depth first. rsNaviTree_ fills itself from
 * a fixed table, row by row through addNode(). Two process-wide states stand beside the trees: the
 * registered tree, which is not owned, and the last edited dialog path per data element.
 */
#include "rsnavitreebase.h"
#include "kcore20/datenbase.h"
#include "rsordermode.h"
#include "kbae20/ea0001_.h"

rsNaviNode::rsNaviNode(const QString& dlgPath, const QString& title, int showOwner, const QorServices::NaviPath& dataPath)
    : m_path(dlgPath), m_title(title), m_showOwner(showOwner), m_dataPath(dataPath)
{
}

rsNaviTreeBase_::rsNaviTreeBase_() = default;

rsNaviTreeBase_::~rsNaviTreeBase_()
{
    // Another tree may be registered by now; its registration must outlive this one.
    if (rs_getNaviTree() == this)
        rs_setNaviTree(nullptr);
}

rsNaviNode* rsNaviTreeBase_::addNode(std::unique_ptr<rsNaviNode> node, rsNaviNode* parent)
{
    // Taken before the move, which leaves node empty. The pointer stays valid when the vectors
    // grow, because they move the owning pointers and not the nodes.
    rsNaviNode* n = node.get();
    n->m_parent = parent;
    if (parent)
        parent->m_children.push_back(std::move(node));
    else
        m_top.push_back(std::move(node));
    // The first node of a dialog path wins. A later duplicate is still part of the tree, but
    // getNode() does not find it.
    if (!m_byPath.contains(n->getPath()))
        m_byPath.insert(n->getPath(), n);
    return n;
}

void rsNaviTreeBase_::clear()
{
    // The index goes together with the nodes it points to, otherwise getNode() would return
    // dangling pointers.
    m_byPath.clear();
    m_top.clear();
    // Node pointers handed out earlier are invalid now; the changed number lets their holders
    // notice it. addNode() leaves the number alone.
    ++m_generation;
}

// An unknown path gives null, the default value of the hash's pointer type.
rsNaviNode* rsNaviTreeBase_::getNode(const QString& dlgPath) const { return m_byPath.value(dlgPath); }

namespace {
rsNaviNode* findByData(rsNaviNode* n, const QorServices::NaviPath& path)
{
    // The node is tested before its children, so with equal data paths the one nearer to the root
    // is found.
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
    // Themes are built with a default path, so an empty path identifies no particular node.
    if (path.isEmpty())
        return nullptr;
    // With a start node the search covers that node and what lies below it, and does not fall back
    // to the rest of the tree.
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
    // A null element and an element without an entry both give an empty string.
    return element ? lastEditPaths().value(element->path()) : QString();
}

void rs_setLastEditPath(const DatenBase* element, const QString& dlgPath)
{
    // A later call for the same data path replaces the earlier entry.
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
    // 0 is the id of the themes in the table and therefore names no single node.
    if (nodeId == 0)
        return nullptr;
    std::vector<rsNaviNode*> hits;
    if (start)
        collectById(start, nodeId, hits);
    else
        for (const auto& n : m_top)
            collectById(n.get(), nodeId, hits);
    // The owner is a preference, not a filter: the first hit with exactly this owner wins,
    // otherwise the first hit of the walk. In the built-in tree id 4112 with owner 2 still gives
    // AA0001, whose owner is 1, as it is the sole hit.
    for (rsNaviNode* n : hits)
        if (owner == 0 || n->getShowOwner() == owner)
            return n;
    return hits.empty() ? nullptr : hits.front();
}

// The mode is not kept in the node; it is passed on to the shared order mode.
void rsNaviNode::setOrderMode(const QString& mode) { rs_setOrderMode(mode); }

namespace {
struct NodeDef
{
    QString dlgPath;
    QString title;
    QString dataPath;   // empty for a theme node
    int nodeId;
    int owner;
    QString fields;     // "field=Label;..."
};

// Themes, each followed by its dialogs.
QVector<NodeDef> definition()
{
    // The order of the rows is what ties dialogs to themes: build() hangs a row with a data path
    // under the last row without one and does not compare the dialog paths. So AA[F]\AA0006
    // becomes a child of AA[M].
    return {
        {QStringLiteral("AA[M]"), QStringLiteral("Persönliche Daten"), QString(), 0, 3, QString()},
        {QStringLiteral("AA[M]\\AA0001"), QStringLiteral("Steuerpflichtige Person"), QStringLiteral("Aa_[M]\\Aa0001_"), 4112, 1,
         QStringLiteral("aa1_Vorname=Vorname;aa1_Nachname=Nachname;aa1_Geburtsdatum=Geburtsdatum")},
        {QStringLiteral("AA[F]\\AA0006"), QStringLiteral("Ehegatte / Lebenspartner"), QStringLiteral("Aa_[M]\\Aa0006_"), 4120, 2,
         QStringLiteral("aa6_Vorname=Vorname;aa6_Nachname=Nachname;aa6_Geburtsdatum=Geburtsdatum")},
        {QStringLiteral("EA[M]"), QStringLiteral("Einkünfte"), QString(), 0, 3, QString()},
        {QStringLiteral("EA[M]\\EA0001"), QStringLiteral("Arbeitslohn"), Ea0001_::elementPath(), 4616, 1,
         QStringLiteral("ea1_Arbeitgeber=Arbeitgeber;ea1_Bruttoarbeitslohn=Bruttoarbeitslohn;ea1_Werbungskosten=Werbungskosten;"
                        "ea1_BeschaeftigtVon=Beschäftigt vom;ea1_BeschaeftigtBis=Beschäftigt bis")},
        {QStringLiteral("SO[M]"), QStringLiteral("Abzüge"), QString(), 0, 3, QString()},
        {QStringLiteral("SO[M]\\SO0001"), QStringLiteral("Sonderausgaben"), So0001_::elementPath(), 5128, 3,
         QStringLiteral("so1_Vorsorgeaufwendungen=Vorsorgeaufwendungen;so1_Kirchensteuer=Gezahlte Kirchensteuer;so1_Spenden=Spenden")},
    };
}
} // namespace

rsNaviTree_* rsNaviTree_::getTree()
{
    // Built once, on the first call, and kept from then on; later calls return the same tree.
    static rsNaviTree_* tree = [] {
        auto* t = new rsNaviTree_;
        t->build();
        return t;
    }();
    return tree;
}

void rsNaviTree_::build()
{
    // The theme that takes the following dialogs. While it is null, a dialog would become a top
    // node.
    rsNaviNode* theme = nullptr;
    for (const NodeDef& d : definition()) {
        const QString& data = d.dataPath;
        auto node = std::make_unique<rsNaviNode>(d.dlgPath, d.title, d.owner,
                                                 data.isEmpty() ? QorServices::NaviPath() : QorServices::NaviPath(data));
        node->setNodeId(d.nodeId);
        rsNaviNode::FieldList fields;
        for (const QString& f : d.fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // "aa1_Vorname=Vorname" has its sign at 11, which gives the field "aa1_Vorname" and
            // the label "Vorname". Without a sign eq is -1, and both parts become the whole text.
            const int eq = f.indexOf(QLatin1Char('='));
            fields.append({f.left(eq), f.mid(eq + 1)});
        }
        node->setFields(fields);
        if (data.isEmpty())
            theme = addNode(std::move(node));
        else
            addNode(std::move(node), theme);
    }
}

rsNaviNode* rsNaviNode::getNextChild(const rsNaviNode* current) const
{
    // Written as i + 1 < size because size() - 1 would wrap around for a node without children.
    // The last child and a node that is no child here give null.
    for (size_t i = 0; i + 1 < m_children.size(); ++i)
        if (m_children[i].get() == current)
            return m_children[i + 1].get();
    return nullptr;
}

QList<rsNaviNode*> rsNaviTreeBase_::topLevelNodes() const
{
    // The pointers stay owned by the tree and are valid until clear() or its end.
    QList<rsNaviNode*> out;
    for (const auto& n : m_top)
        out << n.get();
    return out;
}
