#include "kgui20/navigation/rsnavibasenode.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QJsonArray& definition()
{
    static QJsonArray d;
    return d;
}

bool isValidTree(const QJsonArray& nodes)
{
    for (const QJsonValue& v : nodes) {
        if (!v.isObject())
            return false;
        const QJsonValue children = v.toObject().value(QStringLiteral("children"));
        if (!children.isUndefined() && (!children.isArray() || !isValidTree(children.toArray())))
            return false;
    }
    return true;
}

struct Walk
{
    bool listBoxElements;
    bool recursive;
    QStringList out;

    void node(const QJsonObject& n, const QString& sectionCondition)
    {
        const bool listBox = n.value(QStringLiteral("nodetype")).toString() == QLatin1String("NNT_LISTBOXELEMENT");
        if (listBox == listBoxElements) {
            QJsonObject o;
            for (const char* key : {"nodetype", "moduscondition", "dbname", "dbpath", "title"})
                o.insert(QLatin1String(key), n.value(QLatin1String(key)).toString());
            o.insert(QStringLiteral("sectionModuscondition"), sectionCondition);
            out << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
        }
    }

    void below(const QJsonArray& nodes, const QString& sectionCondition, bool top)
    {
        for (const QJsonValue& v : nodes) {
            const QJsonObject n = v.toObject();
            const QString section = top ? n.value(QStringLiteral("moduscondition")).toString() : sectionCondition;
            node(n, section);
            if (recursive)
                below(n.value(QStringLiteral("children")).toArray(), section, false);
        }
    }

    // The node with that data path, with its section's condition.
    bool find(const QJsonArray& nodes, const QString& start, const QString& sectionCondition, bool top)
    {
        for (const QJsonValue& v : nodes) {
            const QJsonObject n = v.toObject();
            const QString section = top ? n.value(QStringLiteral("moduscondition")).toString() : sectionCondition;
            const QJsonArray children = n.value(QStringLiteral("children")).toArray();
            if (n.value(QStringLiteral("dbpath")).toString() == start) {
                below(children, section, false);
                return true;
            }
            if (find(children, start, section, false))
                return true;
        }
        return false;
    }
};
} // namespace

QStringList rsNaviBaseNode::getDBPathList(const QString& start, bool listBoxElements, bool recursive)
{
    Walk w{listBoxElements, recursive, {}};
    if (start.isEmpty())
        w.below(definition(), QString(), true);
    else
        w.find(definition(), start, QString(), true);
    return w.out;
}

bool rsNaviBaseNode::setDefinition(const QJsonArray& nodes)
{
    if (!isValidTree(nodes))
        return false;
    definition() = nodes;
    return true;
}

bool rsNaviBaseNode::loadDefinition(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return false;
    return setDefinition(doc.array());
}

void rsNaviBaseNode::clearDefinition() { definition() = QJsonArray(); }

rsNaviBaseNode rsNaviBaseNode::getTree()
{
    const rsNaviTreeBase_* tree = rs_getNaviTree();
    return rsNaviBaseNode(tree ? tree : rsNaviTree_::getTree(), nullptr);
}

rsNaviBaseNode rsNaviBaseNode::getFirstChild() const
{
    if (!m_tree)
        return rsNaviBaseNode();
    rsNaviNode* first = m_node ? m_node->getFirstChild() : (m_tree->topLevelCount() ? m_tree->topLevel(0) : nullptr);
    return first ? rsNaviBaseNode(m_tree, first) : rsNaviBaseNode();
}

rsNaviBaseNode rsNaviBaseNode::getNextChild(const rsNaviBaseNode& previous) const
{
    if (!m_tree || !previous.m_node)
        return rsNaviBaseNode();
    if (m_node) {
        rsNaviNode* next = m_node->getNextChild(previous.m_node);
        return next ? rsNaviBaseNode(m_tree, next) : rsNaviBaseNode();
    }
    for (int i = 0; i + 1 < m_tree->topLevelCount(); ++i)
        if (m_tree->topLevel(i) == previous.m_node)
            return rsNaviBaseNode(m_tree, m_tree->topLevel(i + 1));
    return rsNaviBaseNode();
}

QString rsNaviBaseNode::getName() const { return m_node ? m_node->getName() : QString(); }
QString rsNaviBaseNode::getModusCondition() const { return m_node ? m_node->getModusCondition() : QString(); }
int rsNaviBaseNode::getType() const { return m_node ? m_node->getType() : 0; }

int rsNaviBaseNode::getLevel() const
{
    int level = 0;
    for (const rsNaviNode* n = m_node; n; n = n->parent())
        ++level;
    return m_tree ? level : -1;
}

QString rsNaviBaseNode::getThemeFilterTitle(const QString& orderMode) const
{
    return m_node ? m_node->getThemeFilterTitle(orderMode) : QString();
}

QString rsNaviBaseNode::debugPrintTree(bool withModus, bool withType, bool withLevel) const
{
    QString out;
    if (isNull())
        return out;
    const int level = getLevel();
    QString line = QString(level * 2, QLatin1Char(' ')) + (m_node ? getName() : QStringLiteral("<Wurzel>"));
    if (m_node)
        line += QStringLiteral(" \"%1\"").arg(m_node->getTitle());
    if (withType)
        line += QStringLiteral(" [Typ %1]").arg(getType());
    if (withLevel)
        line += QStringLiteral(" [Ebene %1]").arg(level);
    if (withModus && !getModusCondition().isEmpty())
        line += QStringLiteral(" [Modus: %1]").arg(getModusCondition());
    out += line + QLatin1Char('\n');
    for (rsNaviBaseNode c = getFirstChild(); c.isNotNull(); c = getNextChild(c))
        out += c.debugPrintTree(withModus, withType, withLevel);
    return out;
}
