/*
 * The item helpers write JSON and let BoxItem read it, so test items pass through its own parsing
 * instead of being set field by field. freshCase() resets objects shared by the whole process, so
 * it has to run before a test stores options or items.
 */
#pragma once
// Bookings, receipts and a fresh case for the booking tests.
#include "kcore20/bookings/boxitem.h"
#include "kcore20/bookings/boxitemyearcontainer.h"
#include "kcore20/bookings/bookingplugin.h"
#include "kcore20/globalinst.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kbae20/sks0001_.h"
#include "services/finance/core/orvikbankingplugin.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace bookingfixtures {

// The purpose is split at line breaks into a JSON array: "Miete\nMai" becomes two entries. The
// amount stays text, so a test can pass "-50.00" as well as "-1.234,56". The fixed date lies in
// 2019, the year freshCase() sets.
inline QOR::BoxItem booking(const QString& id, const QString& person, const QString& purpose,
                            const QString& amount = QStringLiteral("-50.00"),
                            const QString& category = QOR::BoxItem::TaxCategory_Unkategorisiert,
                            const QString& source = QStringLiteral("BRELQUIST"),
                            const QString& account = QStringLiteral("konto-1"))
{
    QJsonObject o{{"id", id},           {"type", "BOOKING"},     {"source", source},
                  {"accountId", account}, {"date", "2019-06-14"}, {"amount", amount},
                  {"person", person},   {"taxCategoryId", category}};
    o["purpose"] = QJsonArray::fromStringList(purpose.split('\n'));
    return QOR::BoxItem(QString::fromUtf8(QJsonDocument(o).toJson()), true);
}

// Takes several tax years for one receipt. The document entry is added only with a thumbnail path;
// id r1 then gives doc-r1 and r1.pdf.
inline QOR::BoxItem receipt(const QString& id, const QVector<int>& years, const QString& thumbnailPath = QString(),
                            bool checked = false)
{
    QJsonObject o{{"id", id}, {"type", "RECEIPT"}, {"date", "2019-03-01"}, {"amount", "-19.99"},
                  {"taxCategoryId", "1020256"}, {"documentChecked", checked}};
    QJsonArray y;
    for (int v : years)
        y.append(v);
    o["taxYears"] = y;
    if (!thumbnailPath.isEmpty())
        o["documents"] = QJsonArray{QJsonObject{{"documentId", "doc-" + id}, {"fileTitle", id + ".pdf"},
                                                {"thumbnailPath", thumbnailPath}}};
    return QOR::BoxItem(QString::fromUtf8(QJsonDocument(o).toJson()), true);
}

inline QStringList ids(const QList<QOR::BoxItem>& items)
{
    QStringList out;
    for (const QOR::BoxItem& b : items)
        out << b.getID();
    return out;
}

// A new empty active case for tax year 2019, an empty year cache and a registered plug-in.
inline QOR::OrvikBankingPlugin* freshCase()
{
    ProjektIndex::resetAll();
    QOR::global::GetGlobal()->setVezavejahr(2019);
    QOR::BoxItemYearContainer::instance()->clear();
    // Emptied before the new plug-in is added, so none from an earlier test is left beside it.
    QOR::BookingFactory::instance()->clear();
    auto* plugin = new QOR::OrvikBankingPlugin;
    QOR::BookingFactory::instance()->addPlugin(QOR::BookingPluginType::Orvik, plugin);
    return plugin;
}

} // namespace bookingfixtures
