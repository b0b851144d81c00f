#pragma once
#include "kcore20/cloud/cloudfile.h"
#include <QObject>
#include <QString>

class QWidget;

// Moves a case of the cloud storage to this computer (file type 1) or fetches the ELSTER
// certificate (type 0): asks where to save it. The open cloud case is handed back to the main
// window (downloadOpenFile); another case is saved here and removed from the cloud.
class rsCloudDownloadDialog : public QObject
{
    Q_OBJECT
public:
    rsCloudDownloadDialog(QWidget* parent, int fileType);
    void setFixedCloudFile(const cloudFile& file) { m_fixed = file; }
    // The cloud case open in the program.
    void setOpenCloudFile(const cloudFile& file) { m_open = file; }
    int exec();

signals:
    void downloadOpenFile(const QString& localPath);
    void downloadedRecentFile();

private:
    QWidget* m_parent;
    int m_type;
    cloudFile m_fixed;
    cloudFile m_open;
};
