#include "kgui20/cloud/rsclouduploaddialog.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "qorservices512/interaction.h"
#include "qorservices512/message.h"
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>

namespace {
QString askText(QWidget* parent, QorServices::Question::Kind kind, const QString& title, const QString& prompt,
                const QString& detail)
{
    QorServices::Question q;
    q.kind = kind;
    q.title = title;
    q.text = prompt;
    q.detail = detail;
    return QorServices::Interaction::ask(q, [&] {
               QorServices::Answer a;
               if (kind == QorServices::Question::OpenFile) {
                   a.text = QFileDialog::getOpenFileName(parent, title, detail);
               } else {
                   bool ok = false;
                   a.text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, detail, &ok);
                   if (!ok)
                       a.text.clear();
               }
               return a;
           })
        .text;
}
} // namespace

rsCloudUploadDialog::rsCloudUploadDialog(QWidget* parent, int fileType) : QObject(parent), m_parent(parent), m_type(fileType) {}

int rsCloudUploadDialog::exec()
{
    const QString title = m_type == 0 ? QStringLiteral("ELSTER-Zertifikat hochladen") : QStringLiteral("Datei hochladen");
    QString local = m_fixed;
    if (local.isEmpty())
        local = askText(m_parent, QorServices::Question::OpenFile, title, QStringLiteral("Welche Datei möchten Sie hochladen?"), QString());
    if (local.isEmpty())
        return 0;
    const QString name = askText(m_parent, QorServices::Question::TextInput, title,
                                 QStringLiteral("Unter welchem Namen soll die Datei gespeichert werden?"),
                                 QFileInfo(local).completeBaseName());
    if (name.trimmed().isEmpty())
        return 0;
    const bool openCase = !m_fixed.isEmpty()
                          || (!m_open.isEmpty() && QFileInfo(local).absoluteFilePath() == QFileInfo(m_open).absoluteFilePath());
    if (m_type == 1 && openCase) {
        emit uploadOpenFile(name);
        return 1;
    }
    cloudFile file;
    file.name = name;
    file.year = 2019;
    file.kind = m_type == 0 ? QStringLiteral("CERT") : QStringLiteral("EST");
    const rsCloudAccessManager::Error e = rsCloudAccessManager::getInstance()->uploadFile(local, file);
    if (!e.isOk()) {
        QorServices::Message::message(m_parent, e.title(), e.text());
        return 0;
    }
    if (m_type == 1) {
        emit localFileUploaded();
        emit uploadSucceeded(local, name, file);
    }
    return 1;
}
