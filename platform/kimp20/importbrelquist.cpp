#include "importbrelquist.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kgui20/cloud/rscloudlogindialog.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/message.h"
#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>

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

// Amounts as the service writes them: a JSON number, "-1234.56" or German "-1.234,56". Larger
// than any booking (a billion euros) is no amount either: it would be stored cut off.
bool readableAmount(const QJsonValue& v)
{
    constexpr double Limit = 1e9;
    if (v.isDouble())
        return std::isfinite(v.toDouble()) && std::fabs(v.toDouble()) < Limit;
    static const QRegularExpression plain(QStringLiteral("^-?\\d{1,10}(\\.\\d{1,2})?$"));
    static const QRegularExpression german(QStringLiteral("^-?(\\d{1,3}(\\.\\d{3}){0,3}|\\d{1,10}),\\d{1,2}$"));
    const QString s = v.toString().trimmed();
    return v.isString() && (plain.match(s).hasMatch() || german.match(s).hasMatch());
}

QString shown(const QJsonValue& v)
{
    if (v.isUndefined() || v.isNull())
        return QStringLiteral("fehlt");
    const QString text = v.isString() ? v.toString() : QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    return QStringLiteral("\u201e%1\u201c").arg(text.left(40));
}

// Every booking of the answer needs an amount and a booking date the program can read; the
// first that has not is named (an empty text when all are sound).
QString unreadableBooking(const QByteArray& bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    const QJsonArray list = doc.isArray() ? doc.array() : doc.object().value(QStringLiteral("items")).toArray();
    int n = 0;
    for (const QJsonValue& entry : list) {
        const QJsonObject o = entry.toObject();
        if (o.value(QStringLiteral("type")).toString() != QOR::BoxItem::typeToString(QOR::BoxItem::Booking))
            continue;
        ++n;
        const QJsonValue amount = o.value(QStringLiteral("amount"));
        if (!readableAmount(amount))
            return QStringLiteral("Buchung %1 hat keinen gültigen Betrag (%2).").arg(n).arg(shown(amount));
        const QJsonValue date = o.value(QStringLiteral("date"));
        if (!QDate::fromString(date.toString(), Qt::ISODate).isValid())
            return QStringLiteral("Buchung %1 hat kein gültiges Buchungsdatum (%2).").arg(n).arg(shown(date));
    }
    return QString();
}

Importresult dataError(QWidget* parent, const QString& why)
{
    rs_logWarning(QStringLiteral("importBrelquist: ") + why);
    QorServices::Message::message(parent, QStringLiteral("Fehler"),
                                  QStringLiteral("Die Antwort des Banking-Dienstes ist fehlerhaft und wurde nicht übernommen; "
                                                 "es wurden keine Buchungen gespeichert.<br>%1")
                                      .arg(why.toHtmlEscaped()));
    return ImportresultDatenfehler;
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
    if (!service.fromJSON(QString::fromUtf8(bytes), error, FinanzenStatus::sourceToString(FinanzenStatus::Brelquist)))
        return dataError(parent, QStringLiteral("Die Kontenliste ist nicht lesbar."));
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
    if (!QOR::BoxItem::fromJSON(QString::fromUtf8(bytes), all, itemError) && itemError != QOR::ImportBoxItemError::NoData)
        return dataError(parent, QStringLiteral("Die Buchungsliste ist nicht lesbar."));
    const QString unreadable = unreadableBooking(bytes);
    if (!unreadable.isEmpty())
        return dataError(parent, unreadable);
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
