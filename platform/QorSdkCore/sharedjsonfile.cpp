#include "sharedjsonfile.h"
#include "wholefilewriter.h"
#include "qorplatformapi512/clock.h"
#include "qorplatformapi512/rslog.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>

namespace QOR {

SharedJsonFile::SharedJsonFile(const QString& path) : m_path(path) {}

bool SharedJsonFile::read(QJsonDocument& doc, bool array)
{
    doc = array ? QJsonDocument(QJsonArray()) : QJsonDocument(QJsonObject());
    QFile f(m_path);
    if (!f.exists())
        return true;
    QByteArray bytes;
    bool readable = f.open(QIODevice::ReadOnly);
    if (readable) {
        bytes = f.readAll();
        readable = f.error() == QFileDevice::NoError;
    }
    QJsonParseError err{};
    const QJsonDocument parsed = readable ? QJsonDocument::fromJson(bytes, &err) : QJsonDocument();
    if (readable && err.error == QJsonParseError::NoError && (array ? parsed.isArray() : parsed.isObject())) {
        doc = parsed;
        return true;
    }
    // The damaged file stays for repair; a copy of it is kept aside once, so nothing can take it.
    const QString name = QFileInfo(m_path).fileName();
    const QDir dir = QFileInfo(m_path).absoluteDir();
    const QStringList kept = dir.entryList({name + QStringLiteral(".beschaedigt-*")}, QDir::Files | QDir::Hidden);
    bool same = false;
    for (const QString& k : kept) {
        QFile other(dir.filePath(k));
        if (other.open(QIODevice::ReadOnly) && other.readAll() == bytes) {
            m_aside = dir.filePath(k);
            same = true;
            break;
        }
    }
    if (!same) {
        m_aside = dir.filePath(name + QStringLiteral(".beschaedigt-")
                               + QorPlatformApi::Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        if (!readable || !WholeFileWriter::writeAll(m_aside, bytes, nullptr, WholeFileWriter::Access::Private))
            m_aside.clear();
    }
    rs_logError(QStringLiteral("%1 ist beschädigt; unverändert gelassen%2")
                    .arg(m_path, m_aside.isEmpty() ? QString() : QStringLiteral(", Kopie: ") + m_aside));
    m_error = m_aside.isEmpty()
                  ? QStringLiteral("Die Datei \"%1\" ist beschädigt. Sie wurde nicht verändert.").arg(QDir::toNativeSeparators(m_path))
                  : QStringLiteral("Die Datei \"%1\" ist beschädigt. Sie wurde nicht verändert; eine Kopie liegt als \"%2\" bereit.")
                        .arg(QDir::toNativeSeparators(m_path), QDir::toNativeSeparators(m_aside));
    return false;
}

bool SharedJsonFile::locked(const std::function<void()>& work)
{
    m_error.clear();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QLockFile lock(m_path + QStringLiteral(".lck"));
    // A lock of a program that died is taken over; a living one is waited for.
    lock.setStaleLockTime(60 * 1000);
    if (!lock.tryLock(LockWaitMs)) {
        const QString name = QDir::toNativeSeparators(m_path);
        switch (lock.error()) {
        case QLockFile::LockFailedError:
            m_error = QStringLiteral("Die Datei \"%1\" wird gerade von einem anderen Programm geändert. Bitte versuchen Sie es gleich noch "
                                     "einmal.")
                          .arg(name);
            break;
        case QLockFile::PermissionError:
            m_error = QStringLiteral("Die Datei \"%1\" kann nicht geändert werden: Der Ordner ist schreibgeschützt.").arg(name);
            break;
        default:
            // The lock file could not be made or not be written: the disk is full.
            m_error = QStringLiteral("Auf dem Datenträger ist nicht genügend Speicherplatz für \"%1\" vorhanden.")
                          .arg(QFileInfo(m_path).fileName());
            break;
        }
        return false;
    }
    work();
    return true;
}

SharedJsonFile::Result SharedJsonFile::update(bool array, const std::function<bool(QJsonDocument&)>& change)
{
    m_aside.clear();
    Result result = Busy;
    const bool had = locked([&] {
        QJsonDocument doc;
        if (!read(doc, array)) {
            result = Damaged;
            return;
        }
        if (!change(doc)) {
            result = Unchanged;
            return;
        }
        QString why;
        if (!WholeFileWriter::writeAll(m_path, doc.toJson(), &why, WholeFileWriter::Access::Private)) {
            m_error = why;
            result = WriteFailed;
            return;
        }
        result = Ok;
    });
    return had ? result : Busy;
}

SharedJsonFile::Result SharedJsonFile::updateArray(const std::function<bool(QJsonArray&)>& change)
{
    return update(true, [&change](QJsonDocument& doc) {
        QJsonArray a = doc.array();
        if (!change(a))
            return false;
        doc.setArray(a);
        return true;
    });
}

SharedJsonFile::Result SharedJsonFile::updateObject(const std::function<bool(QJsonObject&)>& change)
{
    return update(false, [&change](QJsonDocument& doc) {
        QJsonObject o = doc.object();
        if (!change(o))
            return false;
        doc.setObject(o);
        return true;
    });
}

bool SharedJsonFile::readArray(QJsonArray& out)
{
    m_error.clear();
    m_aside.clear();
    QJsonDocument doc;
    const bool ok = read(doc, true);
    out = ok ? doc.array() : QJsonArray();
    return ok;
}

bool SharedJsonFile::readObject(QJsonObject& out)
{
    m_error.clear();
    m_aside.clear();
    QJsonDocument doc;
    const bool ok = read(doc, false);
    out = ok ? doc.object() : QJsonObject();
    return ok;
}

} // namespace QOR
