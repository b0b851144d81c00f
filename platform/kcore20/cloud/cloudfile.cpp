/*
 * Builds the local file names that belong to a cloud case and carries its data to and from a small
 * JSON file. The naming methods answer an empty string when no usable file name can be formed, and
 * callers have to check for that before using the result as a path.
 */
#include "kcore20/cloud/cloudfile.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "qorplatformapi512/folders.h"
#include "QorSdkCore/filesystemhelper.h"
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

QString cloudFile::idToFileName(const QString& id, bool withExtension, const QString& kind)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // An empty id or one with dots or path separators, such as "../x", gives no name, as the id
    // becomes part of a file name.
    if (!plain.match(id).hasMatch())
        return QString();
    if (!withExtension)
        return id;
    if (kind == QLatin1String("UST"))
        return id + QStringLiteral(".ust20");
    if (kind == QLatin1String("GST"))
        return id + QStringLiteral(".gst20");
    // Any other kind, an empty one too, gets this extension: id "7a" becomes "7a.tl20".
    return id + QStringLiteral(".tl20");
}

QString cloudFile::sicherungsFileName() const
{
    const QString file = fileName();
    if (file.isEmpty())
        return QString();
    QString stem = name;
    stem.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    while (stem.startsWith(QLatin1Char('.')))
        stem.remove(0, 1);
    stem = stem.trimmed().left(80);
    // The file name at the end keeps cases with equal display names apart. With file "7.tl20", the
    // name "..a/b" becomes "a_b_7.tl20", and a name of dots alone leaves "7.tl20".
    return stem.isEmpty() ? file : stem + QLatin1Char('_') + file;
}

QString cloudFile::accFileName() const
{
    const QString name = fileName();
    if (name.isEmpty())
        return QString();
    return QorPlatformApi::Folders::confined(rsZuzudiDozarUtils::cloudFileDirectory(false), name + QStringLiteral(".acc"));
}

bool cloudFile::isLockedFromMe() const { return rsCloudAccessManager::getInstance()->lockState(*this) == 1; }

QString cloudFile::modiToTaxType(unsigned long mode)
{
    // Whole values are compared, not bits, so a combination such as 0x81 gives an empty string.
    if (mode == 0x1 || mode == 0x4)
        return QStringLiteral("EST");
    if (mode == 0x80)
        return QStringLiteral("UST");
    if (mode == 0x100)
        return QStringLiteral("GST");
    return QString();
}

cloudFile cloudFile::fromAccFile(const QString& path)
{
    cloudFile c;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return c;
    // Broken JSON yields an empty object, and missing keys read as empty text, 0 or false; an
    // empty id therefore shows that nothing usable was read.
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    c.id = o.value("id").toString();
    c.name = o.value("name").toString();
    c.year = o.value("year").toInt();
    c.lockState = o.value("lockState").toInt();
    c.accountName = o.value("accountName").toString();
    c.accountId = o.value("accountId").toString();
    c.taxType = o.value("taxType").toInt();
    c.kind = o.value("kind").toString();
    c.forTakeover = o.value("forTakeover").toBool();
    return c;
}

bool cloudFile::writeAccFile(const QString& path) const
{
    // The keys must match those in fromAccFile(); a new field has to be added in both places to
    // survive a round trip.
    const QJsonObject o{{"id", id},
                        {"name", name},
                        {"year", year},
                        {"lockState", lockState},
                        {"accountName", accountName},
                        {"accountId", accountId},
                        {"taxType", taxType},
                        {"kind", kind},
                        {"forTakeover", forTakeover}};
    return QOR::FileSystemHelper::writeFile(path, QJsonDocument(o).toJson());
}
