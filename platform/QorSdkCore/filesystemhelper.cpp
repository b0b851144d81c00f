#include "filesystemhelper.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace QOR {

namespace {
qint64& freeSpace()
{
    static qint64 bytes = -1;
    return bytes;
}
} // namespace

void FileSystemHelper::setSimulatedFreeSpace(qint64 bytes) { freeSpace() = bytes; }
qint64 FileSystemHelper::simulatedFreeSpace() { return freeSpace(); }

bool FileSystemHelper::writeFile(const QString& path, const QByteArray& data, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (freeSpace() >= 0 && data.size() > freeSpace())
        return fail(QStringLiteral("Auf dem Datenträger ist nicht genügend Speicherplatz für \"%1\" vorhanden.")
                        .arg(QFileInfo(path).fileName()));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(path, f.errorString()));
    if (f.write(data) != data.size()) {
        const QString why = f.errorString();
        f.cancelWriting();
        return fail(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(path, why));
    }
    if (!commitSaveFile(f, error))
        return false;
    if (freeSpace() >= 0)
        freeSpace() -= data.size();
    return true;
}

bool FileSystemHelper::commitSaveFile(QSaveFile& file, QString* error)
{
    const bool flushed = file.error() == QFileDevice::NoError && file.flush();
    const QString why = file.errorString();
    if (!flushed)
        file.cancelWriting();
    if (flushed && file.commit())
        return true;
    if (!flushed)
        file.commit();   // drops the temporary file
    if (error)
        *error = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                     .arg(file.fileName(), flushed ? file.errorString() : why);
    return false;
}

bool FileSystemHelper::createFileFromQRC(const QString& resourcePath, const QString& target, bool /*hidden*/,
                                         bool replaceExisting, QString* error)
{
    QFile res(resourcePath);
    if (!res.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Die Programmdatei \"%1\" fehlt.").arg(resourcePath);
        return false;
    }
    const QByteArray bytes = res.readAll();
    if (QFileInfo::exists(target) && !replaceExisting)
        return true;
    return writeFile(target, bytes, error);
}

} // namespace QOR
