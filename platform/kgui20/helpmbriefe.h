#pragma once
#include <QString>

namespace QOR {
// Folders of the sample letters.
class HelpMBriefe
{
public:
    // letters: the client's folder (or the user's documents) with "Musterschreiben"; templates:
    // ownTemplates, or "Eigene Musterschreiben" in the user's documents. create makes both.
    static void getMusterbriefDirectory(QString& letters, QString& templates, bool create, const QString& clientFolder,
                                        const QString& ownTemplates);
};
} // namespace QOR
