// Closing a case of the cloud account: the local file goes back to the cloud, the lock is given
// back, the local copy moves into the backup folder and the window keeps an empty case.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/cloud/cloudfile.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kgui20/cloud/rscloudlogindialog.h"
#include "kgui20/mainwindow/rsmainprogressbar.h"
#include "qorplatformapi512/folders.h"
#include "qorservices512/message.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
using Error = rsCloudAccessManager::Error;

// The case could not go back: the local file stays and the user is told where it is.
void reportNotStored(const QString& casePath)
{
    const QString name = cloudFile::fromAccFile(casePath + QStringLiteral(".acc")).humanReadableFileName();
    QorServices::Message::message(
        nullptr, QStringLiteral("$TR(ORVIK_WEB)"),
        QStringLiteral("<p>Zurzeit kann keine Verbindung zu $TR(ORVIK_WEB) aufgebaut werden.</p><p>Wir haben die Datei <i>")
            + name.toHtmlEscaped()
            + QStringLiteral("</i> auf Ihrem Computer gesichert. Die Datei bleibt in $TR(ORVIK_WEB) gesperrt, bis Sie mit diesem "
                             "Computer eine neue Verbindung zu $TR(ORVIK_WEB) aufbauen können.</p>"));
}
} // namespace

void rsDroMainWindow::closeCloudFile()
{
    const QString path = getFName(0);
    if (!rsZuzudiDozarUtils::isZuzudiDozarFall(path))
        return;
    const QDir cloudDir(rsZuzudiDozarUtils::cloudFileDirectory(false));
    if (!cloudDir.exists() || cloudDir != QFileInfo(path).dir())
        return;
    if (!rsCloudLoginDialog::checkCloudApi(nullptr, false))
        return;

    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    QList<cloudFile> list;
    cloud->loadFileList(list, rsCloudAccessManager::FilterCurrentYear, rsCloudAccessManager::TypeAll);
    const cloudFile local = cloudFile::fromAccFile(path + QStringLiteral(".acc"));
    if (!cloud->isLoggedIn() && !cloud->renewLogin().isOk()) {
        rsCloudLoginDialog login(this, 1);
        login.preSetUsername(local.accountName, local.accountName.isEmpty());
        login.setWindowModality(Qt::WindowModal);
        login.exec();
    }

    const bool ownsBar = !rsMainProgressBar::isVisible();
    if (ownsBar) {
        rsMainProgressBar::start(rs_replaceMacroText(QStringLiteral("$TR(ORVIK_WEB)-Datei wird $TR(gespeichert)...")), 0, 100, true, true);
        rsMainProgressBar::step(10);
    }

    Error error;
    bool otherAccount = false;
    if (cloud->isLoggedIn()) {
        list = cloud->getLastFileList(rsCloudAccessManager::FilterCurrentYear, rsCloudAccessManager::TypeAll);
        if (!cloud->isCloudFileOwner(local) && !local.name.isEmpty()) {
            otherAccount = true;
            const QString file = local.name.toHtmlEscaped();
            qorMessageError(nullptr,
                            local.accountName.isEmpty()
                                ? QStringLiteral("Die Datei <i>%1</i> gehört zu einem anderen $TR(ZELMKONTO).").arg(file)
                                : QStringLiteral("Die Datei <i>%1</i> gehört zu einem anderen $TR(ZELMKONTO). Bitte melden Sie sich als "
                                                 "<i>%2</i> an.")
                                      .arg(file, local.accountName.toHtmlEscaped()),
                            false, QStringLiteral("Fehler"));
        } else {
            // A case the list does not name cannot go back: reported like a failed upload.
            error = Error::fromType(Error::NotFound);
            for (const cloudFile& entry : list) {
                if (ownsBar)
                    rsMainProgressBar::step(10);
                if (local.id.isEmpty() || entry.id != local.id)
                    continue;
                if (ownsBar)
                    rsMainProgressBar::step(10);
                const QMetaObject::Connection c = connect(cloud, SIGNAL(timeout(QNetworkReply*, QTimer*)), this,
                                                          SLOT(cloudTimeout(QNetworkReply*, QTimer*)));
                error = cloud->upload(entry.id, path);
                if (error.isOk()) {
                    if (entry.lockState != 0)
                        error = cloud->unlockFile(entry);
                    const QString backup = QorPlatformApi::Folders::confined(rsZuzudiDozarUtils::cloudBackupFileDirectory(true),
                                                                             entry.sicherungsFileName());
                    if (!backup.isEmpty()) {
                        QFile::remove(backup);
                        QFile::rename(path, backup);
                    }
                    QFile::remove(path + QStringLiteral(".acc"));
                    rs_neuesProjekt(ProjektIndex::activeIndex());
                    setFName(QString());
                }
                disconnect(c);
                break;
            }
        }
    } else {
        error = Error::fromType(Error::NotLoggedIn);
    }

    if (ownsBar) {
        rsMainProgressBar::setValue(100);
        rsMainProgressBar::close();
    }
    if (!error.isOk() && !otherAccount) {
        reportNotStored(path);
        cloud->logout(true);
    } else if (cloudLogoutPending) {
        cloud->logout(true);
    }
    cloudLogoutPending = false;
}
