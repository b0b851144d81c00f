#pragma once
#include <QList>
#include <QPair>
#include <QString>

class QWidget;

namespace QOR {
// Folders of the sample letters.
class HelpMBriefe
{
public:
    // letters: the client's folder (or the user's documents) with "Musterschreiben"; templates:
    // ownTemplates, or "Eigene Musterschreiben" in the user's documents. create makes both.
    static void getMusterbriefDirectory(QString& letters, QString& templates, bool create, const QString& clientFolder,
                                        const QString& ownTemplates);
    // Every letter opened (tests read them): id, type and the two folders.
    struct Activation
    {
        int id;
        int type;
        QString letters;
        QString templates;
    };
    static QList<Activation>& activations();
    // The framework's list of sample letters (table "MBriefe" of the main database): the user
    // picks one; answers its id, -1 when none was picked or there are none (the user is told).
    static int chooseLetter(QWidget* parent);
};
} // namespace QOR

// Opens the sample letter of the id: the file named "<id>" with any extension in the letter
// folder (types 30 and above: in the own-templates folder); a letter not found is reported, and
// so is one that no program could open. With fill (placeholder such as "[Ihr Name]" and its
// value), an HTML letter opens as a copy "<id> - <fillName>.html" beside it with the placeholders
// filled; the letter itself stays the blank form.
void musterbriefeActivated(int id, int type, const QString& letters, const QString& templates, QWidget* parent,
                           const QList<QPair<QString, QString>>& fill = {}, const QString& fillName = QString());
