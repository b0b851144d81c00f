#include "localcloud.h"
#include "QorSdkCore/wholefilewriter.h"
#include "qorplatformapi512/folders.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace testkit {

LocalCloud::LocalCloud(const QString& name, const QString& password, bool loggedIn)
    : m_name(name), m_password(password)
{
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    cloud->clearFailures();
    m_id = cloud->registerAccount(name, password);
    if (loggedIn)
        cloud->login(name, password);
}

LocalCloud::~LocalCloud()
{
    rsCloudAccessManager::getInstance()->clearFailures();
    rsCloudAccessManager::getInstance()->logout();
}

QString LocalCloud::folder() const
{
    return QorPlatformApi::Folders::cloudRoot() + "/accounts/" + m_id.toString();
}

void LocalCloud::write(const QString& relative, const QByteArray& bytes)
{
    const QString path = folder() + "/" + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QOR::WholeFileWriter::writeAll(path, bytes);
}

void LocalCloud::setStatus(int brelquist, int cooperation, int box, int app, int apiVersion,
                           const QString& lernfeedback)
{
    QJsonObject o;
    o["brelquistStatus"] = brelquist;
    o["cooperationStatus"] = cooperation;
    o["boxStatus"] = box;
    o["appStatus"] = app;
    o["apiVersion"] = apiVersion;
    o["desLernfeedback"] = lernfeedback;
    write("status.json", QJsonDocument(o).toJson());
}

void LocalCloud::putItems(QOR::BoxItem::Type type, const QList<QOR::BoxItem>& items)
{
    putRawItems(type, QOR::BoxItem::toJSON(items).toUtf8());
}

void LocalCloud::putRawItems(QOR::BoxItem::Type type, const QByteArray& bytes)
{
    write(type == QOR::BoxItem::Receipt ? "box/items.json" : "banking/items.json", bytes);
}

QList<QOR::BoxItem> LocalCloud::items(QOR::BoxItem::Type type) const
{
    QFile f(folder() + (type == QOR::BoxItem::Receipt ? "/box/items.json" : "/banking/items.json"));
    QList<QOR::BoxItem> out;
    QOR::ImportBoxItemError e = QOR::ImportBoxItemError::NoError;
    if (f.open(QIODevice::ReadOnly))
        QOR::BoxItem::fromJSON(QString::fromUtf8(f.readAll()), out, e);
    return out;
}

void LocalCloud::putAccounts(int source, const QList<QOR::BookingAccount>& accounts)
{
    QOR::BookingAccounts list;
    for (const QOR::BookingAccount& a : accounts)
        list.addAccount(a);
    putRawAccounts(source, list.toJSON().toUtf8());
}

void LocalCloud::putRawAccounts(int source, const QByteArray& bytes)
{
    write("banking/accounts_" + FinanzenStatus::sourceToString(source).toLower() + ".json", bytes);
}

void LocalCloud::putThumbnail(const QString& itemId, const QByteArray& bytes) { write("box/thumbnails/" + itemId, bytes); }
void LocalCloud::putThumbnailByPath(const QString& thumbnailPath, const QByteArray& bytes)
{
    write("box/" + thumbnailPath, bytes);
}
void LocalCloud::putDocument(const QString& documentId, const QByteArray& bytes)
{
    write("box/documents/" + documentId, bytes);
}

void LocalCloud::fail(const QString& operation, int errorType)
{
    rsCloudAccessManager::getInstance()->setFailure(operation, errorType);
}

void LocalCloud::clearFailures() { rsCloudAccessManager::getInstance()->clearFailures(); }

} // namespace testkit
