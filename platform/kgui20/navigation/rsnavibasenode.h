#pragma once
#include <QJsonArray>
#include <QString>
#include <QStringList>

class rsNaviNode;
class rsNaviTreeBase_;

// The navigation definition: sections with their dialogs and list-box elements, each node
// an object with "nodetype", "moduscondition", "dbname", "dbpath", "title" and optional
// "children". Nodes are handed out as JSON texts with the condition of their section added
// ("sectionModuscondition").
// A value of the class is also a handle on a node of the program's navigation tree: the root
// (getTree), a node below it, or the null node after the last child.
class rsNaviBaseNode
{
public:
    rsNaviBaseNode() = default;
    // The root of the navigation tree the main window shows (the program's tree when none is
    // installed).
    static rsNaviBaseNode getTree();

    bool isNull() const { return !m_tree; }
    bool isNotNull() const { return m_tree != nullptr; }
    rsNaviBaseNode getFirstChild() const;
    rsNaviBaseNode getNextChild(const rsNaviBaseNode& previous) const;
    // Name of the node in the definition ("EA", "KI0000"); empty for the root.
    QString getName() const;
    // Condition under which the node is left out of the program mode (empty: never).
    QString getModusCondition() const;
    int getType() const;
    // 0 for the root, 1 for its children, and so on.
    int getLevel() const;
    // Title of the node as the theme filter shows it in that order mode.
    QString getThemeFilterTitle(const QString& orderMode) const;
    rsNaviNode* node() const { return m_node; }
    // The tree below this node as text, one line per node, indented by level: its name and
    // title; withModus adds the mode condition, withType the node type, withLevel the level.
    QString debugPrintTree(bool withModus, bool withType, bool withLevel) const;

    // Nodes below the node whose "dbpath" is start (the whole definition for ""), depth
    // first in definition order: with listBoxElements only the "NNT_LISTBOXELEMENT" nodes,
    // without it all others; recursive false stops at the direct children.
    static QStringList getDBPathList(const QString& start, bool listBoxElements, bool recursive);

    // Replaces the definition; a definition that is no array of objects is refused whole.
    static bool setDefinition(const QJsonArray& nodes);
    // Reads a definition file (a JSON array); false, and the definition unchanged, when it
    // cannot be read or parsed.
    static bool loadDefinition(const QString& path);
    static void clearDefinition();

private:
    rsNaviBaseNode(const rsNaviTreeBase_* tree, rsNaviNode* node) : m_tree(tree), m_node(node) {}
    const rsNaviTreeBase_* m_tree = nullptr;
    rsNaviNode* m_node = nullptr;   // null for the root
};
