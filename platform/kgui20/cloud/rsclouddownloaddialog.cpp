#include "kgui20/cloud/rsclouddownloaddialog.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "qorservices512/interaction.h"
#include "qorservices512/message.h"
#include <QFile>
#include <QFileDialog>

rsCloudDownloadDialog::rsCloudDownloadDialog(QWidget* parent, int fileType) : QObject(parent), m_parent(parent), m_type(fileType) {}

int rsCloudDownloadDialog::exec()
{
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    cloudFile file = m_fixed;
    if (file.id.isEmpty()) {
        QList<cloudFile> files;
        if (!cloud->loadFileList(files, rsCloudAccessManager::FilterBothYears, rsCloudAccessManager::TypeAll).isOk() || files.isEmpty())
            return 0;
        QorServices::Question q;
        q.kind = QorServices::Question::Choice;
        q.title = QStringLiteral("Datei auf diesen Rechner verschieben");
        q.text = QStringLiteral("Welche Datei möchten Sie auf diesen Rechner verschieben?");
        for (const cloudFile& f : files)
            q.buttons << f.humanReadableFileName();
        const QorServices::Answer a = QorServices::Interaction::ask(q, [&] {
            QorServices::Answer real;
            real.button = QorServices::Message::message(m_parent, q.title, q.text, q.buttons);
            return real;
        });
        if (a.button < 0 || a.button >= files.size())
            return 0;
        file = files.at(a.button);
    }
    QorServices::Question q;
    q.kind = QorServices::Question::SaveFile;
    q.title = QStringLiteral("Datei speichern unter");
    q.text = file.humanReadableFileName();
    q.detail = file.fileName();
    const QString path = QorServices::Interaction::ask(q, [&] {
                             QorServices::Answer real;
                             real.text = QFileDialog::getSaveFileName(m_parent, q.title, q.detail);
                             return real;
                         }).text;
    if (path.isEmpty())
        return 0;
    if (m_type == 1 && (!m_fixed.id.isEmpty() || (!m_open.id.isEmpty() && m_open.id == file.id))) {
        emit downloadOpenFile(path);
        return 1;
    }
    rsCloudAccessManager::Error e = cloud->downloadFile(file, path);
    QFile::remove(path + QStringLiteral(".acc"));   // a case on this computer has no cloud description
    if (e.isOk() && m_type == 1)
        e = cloud->deleteFile(file.id);
    if (!e.isOk()) {
        QorServices::Message::message(m_parent, e.title(), e.text());
        return 0;
    }
    if (m_type == 1)
        emit downloadedRecentFile();
    return 1;
}
