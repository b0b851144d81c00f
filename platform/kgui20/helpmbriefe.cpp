#include "helpmbriefe.h"
#include "qorplatformapi512/folders.h"
#include "kcore20/rsglobalpath.h"
#include "qorservices512/message.h"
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

QList<QOR::HelpMBriefe::Activation>& QOR::HelpMBriefe::activations()
{
    static QList<Activation> a;
    return a;
}

void musterbriefeActivated(int id, int type, const QString& letters, const QString& templates, QWidget* parent)
{
    QOR::HelpMBriefe::activations() << QOR::HelpMBriefe::Activation{id, type, letters, templates};
    const QDir folder(QDir::fromNativeSeparators(type >= 30 ? templates : letters));
    const QStringList found = folder.entryList({QString::number(id) + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    if (found.isEmpty() || !QOR::global::runFile(folder.filePath(found.first())))
        QorServices::Message::message(parent, QStringLiteral("Musterschreiben"),
                                      QStringLiteral("Das Musterschreiben %1 wurde nicht gefunden.").arg(id));
}
