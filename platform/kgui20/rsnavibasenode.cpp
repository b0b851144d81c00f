/*
 * Keeps a navigation tree as JSON and flattens it into compact JSON texts, one for each matching
 * node. Loading ends in setDefinition(), which checks the tree's shape before replacing the shared
 * static, so a failed load leaves the previous tree in place. getDBPathList() walks from the top
 * or below a start node and hands the condition of the enclosing top-level node down to each
 * result.
 */
#include "rsnavibasenode.h"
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
        // A missing "children" marks a leaf and passes; a present one must be an array, so even
        // null is refused.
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
        // The flag selects one kind exclusively: true gives only list box elements, false only the
        // other nodes. A node left out here is still descended into by a recursive walk.
        if (listBox == listBoxElements) {
            QJsonObject o;
            // A missing or non-string value becomes an empty string, so every result carries the
            // same keys.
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
            // A deeper node's own moduscondition appears in its result but does not change the
            // section condition passed further down.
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
                // The start node itself is not listed, only what lies below it; the search then
                // stops, so a later node with the same dbpath is ignored.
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
    // A start path that matches no node gives an empty list, while an empty one lists from the top
    // level.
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
