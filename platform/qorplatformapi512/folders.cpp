#include "folders.h"
#include "applicationdirectories.h"
#include "rslog.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace QorPlatformApi {

namespace {
QString& rootOverride()
{
    static QString r;
    return r;
}

QString baseRoot();

// The folder, made when missing: every folder this creates below the root is the user's alone
// (mode 700), so nobody else can look inside however the umask is set.
QString ensured(const QString& path)
{
    if (QFileInfo(path).isDir())
        return path;
    QStringList missing;
    for (QString p = QDir::cleanPath(path); !p.isEmpty() && !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        missing.prepend(p);
        if (QFileInfo(p).path() == p)
            break;
    }
    QDir().mkpath(path);
    const QString base = QDir::cleanPath(QFileInfo(baseRoot()).absoluteFilePath());
    for (const QString& p : missing) {
        const QString abs = QDir::cleanPath(QFileInfo(p).absoluteFilePath());
        if (abs == base || abs.startsWith(base + QLatin1Char('/')))
            ::chmod(QFile::encodeName(p).constData(), 0700);
    }
    return path;
}

// Why the folder is no folder of the user's own that only the user can enter ("" when it is one).
QString privateFolderFault(const QString& path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("ist eine Verknüpfung");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("ist kein Ordner");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("gehört Benutzer %1").arg(st.st_uid);
    if (st.st_mode & 077)
        return QStringLiteral("hat die Rechte %1 statt 700").arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
    return QString();
}

// Why another user could replace what lies in the folder ("" when nobody but the user or the
// system can): it belongs to someone else, or others may write there without the sticky bit.
QString parentFolderFault(const QString& path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("ist kein Ordner");
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return QStringLiteral("gehört Benutzer %1").arg(st.st_uid);
    if ((st.st_mode & 022) && !(st.st_mode & S_ISVTX))
        return QStringLiteral("ist für andere beschreibbar");
    return QString();
}

// The private folder name in parent, created with mode 700 when it does not exist yet.
QString privateFolderIn(const QString& parent, const QString& name, QString* fault)
{
    if (parent.isEmpty() || !QDir::isAbsolutePath(parent)) {
        *fault = QStringLiteral("kein absoluter Ordner \"%1\"").arg(parent);
        return QString();
    }
    const QString base = QDir::cleanPath(parent);
    const QString parentFault = parentFolderFault(base);
    if (!parentFault.isEmpty()) {
        *fault = QStringLiteral("\"%1\" %2").arg(base, parentFault);
        return QString();
    }
    const QString path = base + QLatin1Char('/') + name;
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) == 0) {
        // The umask may have taken bits of the owner's; nobody else can reach the new folder.
        ::chmod(native.constData(), 0700);
    } else if (errno != EEXIST) {
        *fault = QStringLiteral("\"%1\" %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }
    const QString own = privateFolderFault(path);
    if (!own.isEmpty()) {
        *fault = QStringLiteral("\"%1\" %2").arg(path, own);
        return QString();
    }
    return path;
}

void logRefusedOnce(const QString& text)
{
    static QMutex mutex;
    static QSet<QString> logged;
    QMutexLocker lock(&mutex);
    if (logged.contains(text))
        return;
    logged.insert(text);
    rs_logWarning(QStringLiteral("Privater Laufzeitordner abgelehnt: %1").arg(text));
}

QString baseRoot()
{
    if (!rootOverride().isEmpty())
        return rootOverride();
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + "/.local/share";
    return base + "/Tellumar";
}
} // namespace

void Folders::setRoot(const QString& root) { rootOverride() = root; }
QString Folders::root() { return baseRoot(); }

bool Folders::isPrivatePath(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString base = QDir::cleanPath(QFileInfo(baseRoot()).absoluteFilePath());
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return p == base || p.startsWith(base + QLatin1Char('/'));
}

bool Folders::securePrivateData(QString* fault, int* repaired)
{
    auto refuse = [fault](const QString& why) {
        if (fault)
            *fault = why;
        rs_logError(QStringLiteral("Datenordner abgelehnt: ") + why);
        return false;
    };
    if (repaired)
        *repaired = 0;
    const QString base = QDir::cleanPath(baseRoot());
    ensured(base);
    struct stat st = {};
    const QByteArray native = QFile::encodeName(base);
    if (::lstat(native.constData(), &st) != 0) {
        // A folder that cannot be made holds nothing to protect; the program runs without it.
        rs_logWarning(QStringLiteral("Datenordner %1 kann nicht angelegt werden: %2").arg(base, QString::fromLocal8Bit(std::strerror(errno))));
        return true;
    }
    if (!S_ISDIR(st.st_mode))
        return refuse(QStringLiteral("Der Datenordner „%1“ ist kein Ordner (eine Verknüpfung oder eine Datei).").arg(base));
    if (st.st_uid != ::geteuid())
        return refuse(QStringLiteral("Der Datenordner „%1“ gehört einem anderen Benutzer.").arg(base));
    int count = 0;
    // Depth first, without following links: a link is neither followed nor changed.
    QStringList todo{base};
    while (!todo.isEmpty()) {
        const QString path = todo.takeLast();
        const QByteArray p = QFile::encodeName(path);
        if (::lstat(p.constData(), &st) != 0 || S_ISLNK(st.st_mode))
            continue;
        const bool folder = S_ISDIR(st.st_mode);
        if (st.st_mode & 077) {
            if (st.st_uid != ::geteuid() || ::chmod(p.constData(), folder ? 0700 : 0600) != 0)
                return refuse(QStringLiteral("„%1“ ist für andere Benutzer lesbar und kann nicht geschützt werden.").arg(path));
            ++count;
        }
        if (folder)
            for (const QString& name : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                todo << path + QLatin1Char('/') + name;
    }
    if (count > 0)
        rs_logWarning(QStringLiteral("Datenordner: %1 Dateien und Ordner waren für andere lesbar und wurden geschützt").arg(count));
    if (repaired)
        *repaired = count;
    return true;
}
QString Folders::writableHome() { return ensured(baseRoot() + "/home"); }
QString Folders::dataFolder() { return ensured(baseRoot() + "/data"); }
QString Folders::cloudRoot() { return ensured(baseRoot() + "/cloud"); }
QString Folders::elsterOutbox() { return ensured(baseRoot() + "/elster/outbox"); }
QString Folders::elsterInbox() { return ensured(baseRoot() + "/elster/inbox"); }

QString Folders::privateDocuments()
{
    const QString path = baseRoot() + "/dokumente";
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return QString();
    QDir().mkpath(path);
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                         | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser))
        return QString();
    return path;
}

QString Folders::desktop()
{
    if (!rootOverride().isEmpty())
        return ensured(rootOverride() + "/Desktop");
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return d.isEmpty() ? QDir::homePath() : d;
}

QString Folders::documents()
{
    if (!rootOverride().isEmpty())
        return ensured(rootOverride() + "/Dokumente");
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (d.isEmpty())
        return QDir::homePath();
    // A fresh home has none yet: a chooser shown a missing folder falls back to the current
    // folder, which is the program's own.
    if (!QFileInfo(d).isDir() && !QDir().mkpath(d))
        return QDir::homePath();
    return d;
}

QString Folders::userHome()
{
    if (!rootOverride().isEmpty())
        return ensured(rootOverride() + "/Benutzer");
    return QDir::homePath();
}

QString Folders::runtimeFolder()
{
    QString fault;
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty()) {
        if (!QDir::isAbsolutePath(xdg)) {
            logRefusedOnce(QStringLiteral("XDG_RUNTIME_DIR \"%1\" ist kein absoluter Pfad").arg(xdg));
        } else {
            const QString path = QDir::cleanPath(xdg);
            fault = privateFolderFault(path);
            if (fault.isEmpty())
                return path;
            logRefusedOnce(QStringLiteral("XDG_RUNTIME_DIR \"%1\" %2").arg(path, fault));
        }
    }
    const QString uid = QString::number(::geteuid());
    QString path = privateFolderIn(QDir::tempPath(), QStringLiteral("tellumar-") + uid, &fault);
    if (!path.isEmpty())
        return path;
    logRefusedOnce(fault);
    // Someone took the name in the shared temporary folder first: the user's home is the user's.
    QString host = QSysInfo::machineHostName();
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")), QStringLiteral("_"));
    path = privateFolderIn(QDir::homePath(), QStringLiteral(".tellumar-run-") + host.left(32), &fault);
    if (!path.isEmpty())
        return path;
    logRefusedOnce(fault);
    return QString();
}

QString Folders::saveProposal(const QString& proposal)
{
    const QString docs = documents();
    if (proposal.trimmed().isEmpty())
        return docs;
    const QFileInfo info(QDir::fromNativeSeparators(proposal));
    if (info.isRelative())
        return QDir::cleanPath(QDir(docs).filePath(info.filePath()));
    const QString p = QDir::cleanPath(info.absoluteFilePath());
    const auto below = [&p](const QString& folder) {
        const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        return p == f || p.startsWith(f + QLatin1Char('/'));
    };
    if (isPrivatePath(p) && !below(docs) && !below(desktop()) && !below(userHome()))
        return QDir(docs).filePath(info.fileName());
    // Nor the program's installation (its sample cases and resources), nor a folder the user
    // cannot write to.
    const QString resources = QOR_ApplicationDirectories::getResourceDir();
    if (below(executableDir()) || (!resources.isEmpty() && below(resources)))
        return QDir(docs).filePath(info.fileName());
    const QFileInfo folder(info.isDir() ? p : info.absolutePath());
    if (!below(docs) && (!folder.isDir() || !folder.isWritable()))
        return QDir(docs).filePath(info.isDir() ? QString() : info.fileName());
    return proposal;
}

QString Folders::executableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString Folders::confined(const QString& folder, const QString& name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return QString();
    const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString joined = QDir::cleanPath(base + "/" + name);
    if (joined == base || !joined.startsWith(base + "/"))
        return QString();
    return joined;
}

} // namespace QorPlatformApi

void rs_makeHomeDirCurrentDir() { QDir::setCurrent(QorPlatformApi::Folders::writableHome()); }

void rs_makeFileDirCurrentDir(const QString& filePath)
{
    const QString dir = QFileInfo(filePath).absolutePath();
    if (QFileInfo(dir).isDir())
        QDir::setCurrent(dir);
}

namespace QOR {
namespace global {
bool rs_isWritable(const QString& path) { return QFileInfo(path).isWritable(); }
QString rs_toNativeSeparators(const QString& path) { return QDir::toNativeSeparators(path); }
QString rs_getLastErrorWith(const QString& prefix) { return prefix + qt_error_string(errno); }
} // namespace global
} // namespace QOR
