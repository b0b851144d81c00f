#include "wholefilewriter.h"
#include "filesystemhelper.h"
#include "qorplatformapi512/rslog.h"
#include <QFileInfo>

namespace QOR {

WholeFileWriter::WholeFileWriter(const QString& path) : m_path(path), m_file(path) {}

WholeFileWriter::~WholeFileWriter() { cancel(); }

bool WholeFileWriter::fail(const QString& why)
{
    if (m_error.isEmpty()) {
        m_error = why;
        if (m_file.error() != QFileDevice::NoError)
            rs_logError(QStringLiteral("%1: %2").arg(m_path, m_file.errorString()));
    }
    cancel();
    return false;
}

bool WholeFileWriter::open()
{
    if (m_file.open(QIODevice::WriteOnly))
        return true;
    return fail(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden: Der Ordner fehlt oder ist schreibgeschützt.")
                    .arg(m_path));
}

bool WholeFileWriter::write(const char* data, qint64 size)
{
    if (failed() || m_done)
        return false;
    const qint64 budget = FileSystemHelper::simulatedFreeSpace();
    if (budget >= 0 && m_written + size > budget)
        return fail(QStringLiteral("Auf dem Datenträger ist nicht genügend Speicherplatz für \"%1\" vorhanden.")
                        .arg(QFileInfo(m_path).fileName()));
    if (m_file.write(data, size) != size)
        return fail(QStringLiteral("Die Datei \"%1\" konnte nicht vollständig geschrieben werden (ist der Datenträger "
                                   "voll?).")
                        .arg(m_path));
    m_written += size;
    return true;
}

bool WholeFileWriter::commit()
{
    if (failed() || m_done)
        return false;
    if (!m_file.flush())
        return fail(QStringLiteral("Die Datei \"%1\" konnte nicht vollständig geschrieben werden (ist der Datenträger "
                                   "voll?).")
                        .arg(m_path));
    const bool writeFailed = m_file.error() != QFileDevice::NoError;
    if (writeFailed || !m_file.commit()) {
        m_done = true;
        return fail(QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden.").arg(m_path));
    }
    m_done = true;
    const qint64 budget = FileSystemHelper::simulatedFreeSpace();
    if (budget >= 0)
        FileSystemHelper::setSimulatedFreeSpace(budget - m_written);
    return true;
}

bool WholeFileWriter::writeAll(const QString& path, const QByteArray& bytes, QString* error)
{
    WholeFileWriter f(path);
    if (f.open() && f.write(bytes) && f.commit())
        return true;
    if (error)
        *error = f.errorString();
    return false;
}

void WholeFileWriter::cancel()
{
    if (m_done)
        return;
    m_done = true;
    if (m_file.isOpen()) {
        m_file.cancelWriting();
        m_file.commit();   // after cancelWriting this only removes the temporary file
    }
}

} // namespace QOR
