#pragma once
#include <QJsonArray>
#include <QString>
#include <QStringList>

// The navigation definition: sections with their dialogs and list-box elements, each node
// an object with "nodetype", "moduscondition", "dbname", "dbpath", "title" and optional
// "children". Nodes are handed out as JSON texts with the condition of their section added
// ("sectionModuscondition").
class rsNaviBaseNode
{
public:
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
};
