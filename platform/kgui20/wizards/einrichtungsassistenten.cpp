#include "kgui20/wizards/einrichtungsassistenten.h"
#include "qorservices512/message.h"
#include "qorservices512/interaction.h"
#include "kcore20/casefile/backuphandlers.h"
#include "kcore20/casefile/projektindex.h"
#include "QorSdkCore/wholefilewriter.h"
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>

namespace {
QStringList& startedList()
{
    static QStringList l;
    return l;
}
} // namespace

void startKXAEinrichtung(QWidget* parent, int startpoint)
{
    startedList() << QStringLiteral("KXA(%1)").arg(startpoint);
    QorServices::Message::notAvailable(parent);
}

void startAbrufEinrichtung(QWidget* parent)
{
    startedList() << QStringLiteral("Abruf");
    QorServices::Message::notAvailable(parent);
}

bool qorRestoreBackupAssistent::start(QWidget* parent, int kind, QString& fallpfad)
{
    startedList() << QStringLiteral("Restore(%1,%2)").arg(kind).arg(fallpfad);
    const QString title = QStringLiteral("Sicherung wiederherstellen");
    const QString path = fallpfad.isEmpty() ? ProjektIndex::activeIndex().fileName() : fallpfad;
    const QList<QOR::BackupHandlers::Entry> backups = path.isEmpty() ? QList<QOR::BackupHandlers::Entry>()
                                                                     : QOR::BackupHandlers::backups(path);
    if (backups.isEmpty()) {
        QorServices::Message::message(parent, title, QStringLiteral("Für diesen Fall gibt es keine Sicherungen."));
        return false;
    }
    // Newest first: the one a user most often wants back.
    QStringList choices;
    for (int i = backups.size() - 1; i >= 0; --i)
        choices << QStringLiteral("%1 – %2")
                       .arg(backups.at(i).time.toString(QStringLiteral("dd.MM.yyyy hh:mm")),
                            backups.at(i).label.isEmpty() ? QStringLiteral("Sicherung") : backups.at(i).label);
    QorServices::Question q;
    q.kind = QorServices::Question::Choice;
    q.title = title;
    q.text = QStringLiteral("Welche Sicherung von %1 möchten Sie wiederherstellen?").arg(QFileInfo(path).fileName());
    q.buttons = choices;
    q.defaultButton = 0;
    const QorServices::Answer a = QorServices::Interaction::ask(q, [&]() {
        QorServices::Answer real;
        bool ok = false;
        const QString item = QInputDialog::getItem(parent, q.title, q.text, choices, 0, false, &ok);
        real.button = ok ? int(choices.indexOf(item)) : -1;
        return real;
    });
    if (a.button < 0 || a.button >= choices.size())
        return false;
    const QOR::BackupHandlers::Entry& chosen = backups.at(backups.size() - 1 - a.button);
    // The backup comes back beside the case, never over it: the case as it is stays.
    const QFileInfo info(path);
    const QString target = info.dir().filePath(QStringLiteral("%1 (Sicherung vom %2).%3")
                                                   .arg(info.completeBaseName(),
                                                        chosen.time.toString(QStringLiteral("dd.MM.yyyy hh-mm")), info.suffix()));
    QString error;
    if (!QOR::WholeFileWriter::copy(chosen.file, target, &error, QOR::WholeFileWriter::Access::Private)) {
        QorServices::Message::message(parent, title,
                                      QStringLiteral("Die Sicherung konnte nicht wiederhergestellt werden. %1").arg(error.toHtmlEscaped()));
        return false;
    }
    fallpfad = target;
    QorServices::Message::message(parent, title,
                                  QStringLiteral("Die Sicherung wurde als %1 wiederhergestellt. Ihr Fall %2 bleibt unverändert.")
                                      .arg(QDir::toNativeSeparators(target).toHtmlEscaped(), info.fileName().toHtmlEscaped()));
    return true;
}

QStringList EinrichtungsAssistenten::started() { return startedList(); }
void EinrichtungsAssistenten::clear() { startedList().clear(); }
