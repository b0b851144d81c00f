#pragma once
#include "kcore20/cloud/cloudfile.h"
#include <QObject>
#include <QString>

class QWidget;

// Stores a case in the cloud storage (file type 1) or the ELSTER certificate (type 0). Asks for
// the name under which it is stored (and, without a fixed file, for the local file). The open
// case is handed back to the main window (uploadOpenFile); any other case file is stored here.
class rsCloudUploadDialog : public QObject
{
    Q_OBJECT
public:
    rsCloudUploadDialog(QWidget* parent, int fileType);
    void setFixedFile(const QString& path) { m_fixed = path; }
    // The case open in the program (its moving is the main window's).
    void setOpenFile(const QString& path) { m_open = path; }
    int exec();

signals:
    void uploadOpenFile(const QString& name);
    void localFileUploaded();
    void uploadSucceeded(const QString& localPath, const QString& cloudSaveName, cloudFile file);

private:
    QWidget* m_parent;
    int m_type;
    QString m_fixed;
    QString m_open;
};
