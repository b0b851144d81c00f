#include "helpmbriefe.h"
#include "qorplatformapi512/folders.h"
#include <QDir>

namespace QOR {

void HelpMBriefe::getMusterbriefDirectory(QString& letters, QString& templates, bool create, const QString& clientFolder,
                                          const QString& ownTemplates)
{
    const QDir documents(QorPlatformApi::Folders::privateDocuments());
    letters = QDir::toNativeSeparators(clientFolder.isEmpty() ? documents.filePath(QStringLiteral("Musterschreiben"))
                                                              : QDir(clientFolder).filePath(QStringLiteral("Musterschreiben")));
    templates = QDir::toNativeSeparators(ownTemplates.isEmpty() ? documents.filePath(QStringLiteral("Eigene Musterschreiben")) : ownTemplates);
    if (create) {
        QDir().mkpath(letters);
        QDir().mkpath(templates);
    }
}

} // namespace QOR
