#include "kgui20/help/rsvideobrowser.h"
#include "kcore20/text/rsglobalpath.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/message.h"
#include <QApplication>
#include <QDir>

rsVideoBrowser* rsVideoBrowser::instance()
{
    static rsVideoBrowser* b = new rsVideoBrowser();
    return b;
}

void rsVideoBrowser::play(int id, int needCD)
{
    m_requests.append({id, needCD});
    rs_logInfo(QStringLiteral("Video %1 angefordert").arg(id));
    emit played(id);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // The desktop's player shows an installed video; without one the user is told.
    const QString file = installedFile(id);
    if (!file.isEmpty() && QOR::global::runFile(file))
        return;
    QorServices::Message::message(nullptr, QStringLiteral("Video"),
                                  id > 0 ? QStringLiteral("Das Video zu diesem Thema ist auf diesem Rechner nicht installiert.")
                                         : QStringLiteral("Auf diesem Rechner sind keine Hilfe-Videos installiert."));
}

QString rsVideoBrowser::installedFile(int id)
{
    if (id <= 0)
        return QString();
    for (const QString& folder : {QorPlatformApi::Folders::executableDir(), QorPlatformApi::Folders::dataFolder()}) {
        const QFileInfoList found = QDir(folder + QStringLiteral("/videos"))
                                        .entryInfoList(QStringList{QStringLiteral("%1.*").arg(id)}, QDir::Files, QDir::Name);
        if (!found.isEmpty())
            return found.first().absoluteFilePath();
    }
    return QString();
}

QList<int> rsVideoBrowser::playedIds() const
{
    QList<int> ids;
    for (const Request& r : m_requests)
        ids << r.id;
    return ids;
}

void rs_buildVideoPopupWidget(QWidget*, int videoId, int needCD) { rsVideoBrowser::instance()->play(videoId, needCD); }
