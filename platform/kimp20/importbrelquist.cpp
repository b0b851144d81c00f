#include "importbrelquist.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kgui20/cloud/rscloudlogindialog.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/message.h"
#include <QHash>

using namespace QOR::Brelquist;

namespace {
QString normalised(const QString& s) { return QString(s).remove(QLatin1Char(' ')).toUpper(); }

// The given account that stands for a service account: same IBAN, else same account number.
QOR::BookingAccount matching(const QOR::BookingAccounts& given, const QOR::BookingAccount& service)
{
    for (const QOR::BookingAccount& g : given.getAllAccounts(false)) {
        if (!g.getIBAN().isEmpty() && normalised(g.getIBAN()) == normalised(service.getIBAN()))
            return g;
        if (g.getIBAN().isEmpty() && !g.getKonto().isEmpty() && g.getKonto() == service.getKonto())
            return g;
    }
    return QOR::BookingAccount();
}

Importresult serviceError(QWidget* parent, const rsCloudAccessManager::Error& e)
{
    rs_logWarning(QStringLiteral("importBrelquist: ") + e.text());
    QorServices::Message::message(parent, e.title().isEmpty() ? QStringLiteral("Fehler") : e.title(), e.text());
    return ImportresultDienstfehler;
}
} // namespace

Importresult importBrelquist(QWidget* parent, QList<QOR::BoxItem>& items, QOR::BookingAccounts& fetched,
                             const QOR::BookingAccounts& given)
{
    items.clear();
    fetched.clear();
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    rsCloudLoginDialog::showIfNeed(parent, 2);
    if (!cloud->isLoggedIn())
        return ImportresultNichtAngemeldet;

    QByteArray bytes;
    rsCloudAccessManager::Error e = cloud->getAccounts(FinanzenStatus::Brelquist, bytes);
    if (!e.isOk())
        return serviceError(parent, e);
    QOR::BookingAccounts service;
    int error = 0;
    if (!service.fromJSON(QString::fromUtf8(bytes), error, FinanzenStatus::sourceToString(FinanzenStatus::Brelquist))) {
        rs_logWarning(QStringLiteral("importBrelquist: Kontenliste nicht lesbar"));
        return ImportresultDatenfehler;
    }
    // Service account id -> the account the bookings are stored under.
    QHash<QString, QOR::BookingAccount> target;
    for (const QOR::BookingAccount& a : service.getAllAccounts(true)) {
        if (given.isEmpty()) {
            target.insert(a.getAccountID(), a);
            continue;
        }
        const QOR::BookingAccount g = matching(given, a);
        if (g.isValid())
            target.insert(a.getAccountID(), g);
    }
    if (target.isEmpty())
        return given.isEmpty() ? ImportresultKeineOnlinekonten : ImportresultKeineBuchungen;

    int version = 0;
    e = cloud->getOrvikBoxItems(QOR::BoxItem::Booking, QOR::BookingSource::Brelquist, bytes, version);
    if (!e.isOk())
        return serviceError(parent, e);
    QList<QOR::BoxItem> all;
    QOR::ImportBoxItemError itemError = QOR::ImportBoxItemError::NoError;
    if (!QOR::BoxItem::fromJSON(QString::fromUtf8(bytes), all, itemError) && itemError != QOR::ImportBoxItemError::NoData) {
        rs_logWarning(QStringLiteral("importBrelquist: Buchungen nicht lesbar"));
        return ImportresultDatenfehler;
    }
    QList<QOR::BoxItem> taken;
    QOR::BookingAccounts used;
    for (QOR::BoxItem item : all) {
        if (item.getType() != QOR::BoxItem::Booking || !target.contains(item.getAccountID()))
            continue;
        const QOR::BookingAccount a = target.value(item.getAccountID());
        item.setAccountID(a.getAccountID());
        taken << item;
        used.addAccount(a);
    }
    if (taken.isEmpty())
        return ImportresultKeineBuchungen;
    items = taken;
    fetched = used;
    return ImportresultErfolg;
}
