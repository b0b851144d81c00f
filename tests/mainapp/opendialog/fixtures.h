#pragma once
#include "kcore20/casefile/qordateixml.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace opendialogtest {

// A file with some bytes; the folders are created.
inline QString touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return path;
}

// The cloud storage of case files on or off (option "UseCloudFiles").
void setCloudActive(bool on);

// A registry entry of a local file (cloudId 0) or of the cloud storage.
qorDateiXmlEntry entry(const QString& path, PROGRAM_MODE mode, int cloudId = 0, const QString& account = QString(),
                       const QString& display = QString());

} // namespace opendialogtest
