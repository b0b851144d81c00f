#pragma once
#include "kcore20/bookings/bookingaccounts.h"
#include "kcore20/bookings/boxitem.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include <QByteArray>
#include <QList>

namespace testkit {

// A registered and logged-in account of the local cloud service, with its service data.
// Needs a TempHome. Failure switches set through it are cleared when it ends.
class LocalCloud
{
public:
    explicit LocalCloud(const QString& name = QStringLiteral("anna.beispiel@example.de"),
                        const QString& password = QStringLiteral("Sommer2020!"), bool loggedIn = true);
    ~LocalCloud();

    QString name() const { return m_name; }
    QString password() const { return m_password; }
    QOR::UserGlobalId id() const { return m_id; }
    QString folder() const;

    // Service states (0 available); apiVersion decides how thumbnails are fetched.
    void setStatus(int brelquist, int cooperation, int box, int app, int apiVersion = 24,
                   const QString& lernfeedback = QString());
    void putItems(QOR::BoxItem::Type type, const QList<QOR::BoxItem>& items);
    void putRawItems(QOR::BoxItem::Type type, const QByteArray& bytes);
    QList<QOR::BoxItem> items(QOR::BoxItem::Type type) const;
    // Bank accounts of a booking source (FinanzenStatus::Source), as the service lists them.
    void putAccounts(int source, const QList<QOR::BookingAccount>& accounts);
    void putRawAccounts(int source, const QByteArray& bytes);
    void putThumbnail(const QString& itemId, const QByteArray& bytes);
    void putThumbnailByPath(const QString& thumbnailPath, const QByteArray& bytes);
    void putDocument(const QString& documentId, const QByteArray& bytes);

    // The operation answers this error type (rsCloudAccessManager::Error::Type) until cleared.
    void fail(const QString& operation, int errorType);
    void timeOut(const QString& operation) { fail(operation, rsCloudAccessManager::Error::Timeout); }
    void clearFailures();

private:
    void write(const QString& relative, const QByteArray& bytes);
    QString m_name;
    QString m_password;
    QOR::UserGlobalId m_id;
};

} // namespace testkit
