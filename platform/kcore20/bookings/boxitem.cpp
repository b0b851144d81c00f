/*
 * Converts box items and their documents to and from JSON and holds the rules on validity, source,
 * category and sign. Lists come in through fromJSON() and single items through the JSON
 * constructor; both hand each object to the lenient fromJson() and judge the result with isValid()
 * afterwards, the constructor only when strict. Writing goes through toJson(), which operator==
 * also uses, so a field left out there does not count in comparisons. The data sits in a shared
 * block that is copied on write.
 */
#include "kcore20/bookings/boxitem.h"
#include "kcore20/text/datehelper.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>

namespace QOR {

// These ids lie below the 1000000 that categoryDirection() asks for, so a move from or to one of
// them never counts as a change of sign.
const QString BoxItem::TaxCategory_Unkategorisiert = QStringLiteral("0");
const QString BoxItem::TaxCategory_VezavelicheNichtRelevant = QStringLiteral("1");
const QString BoxItem::TaxCategory_MyRoster = QStringLiteral("2");
const QString BoxItem::TaxCategory_Belege = QStringLiteral("3");

namespace {

// Amounts travel as JSON numbers or as texts ("-12.30", German "1.234,56").
EuroType amountFrom(const QJsonValue& v)
{
    if (v.isDouble())
        return EuroType::fromDouble(v.toDouble());
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return EuroType::null();
    if (s.contains(QLatin1Char(',')))
        return EuroType::fromString(s);
    bool ok = false;
    const double d = s.toDouble(&ok);
    // Text that is no number becomes a null amount rather than zero, so it stays distinct from a
    // real 0.00.
    return ok ? EuroType::fromDouble(d) : EuroType::null();
}

// Writes text with two decimals, for instance "-12.30" for -1230 cents. A null amount becomes JSON
// null, which amountFrom() turns back into a null amount.
QJsonValue amountTo(const EuroType& e)
{
    if (e.isNull())
        return QJsonValue();
    return QString::number(static_cast<double>(e.getCent()) / 100.0, 'f', 2);
}

// Accepts a single text with line breaks as well as an array, so "a\nb" and ["a","b"] give the
// same list.
QStringList stringList(const QJsonValue& v)
{
    QStringList out;
    if (v.isString()) {
        out = v.toString().split(QLatin1Char('\n'));
        return out;
    }
    for (const QJsonValue& e : v.toArray())
        out << e.toString();
    return out;
}

} // namespace

QJsonObject BoxDocument::toJson() const
{
    QJsonObject o;
    o["documentId"] = m_documentId;
    o["fileTitle"] = m_fileTitle;
    o["thumbnailPath"] = m_thumbnailPath;
    return o;
}

BoxDocument BoxDocument::fromJson(const QJsonObject& o)
{
    return BoxDocument(o.value("documentId").toString(), o.value("fileTitle").toString(),
                       o.value("thumbnailPath").toString());
}

bool BoxDocument::operator==(const BoxDocument& o) const
{
    return m_documentId == o.m_documentId && m_fileTitle == o.m_fileTitle && m_thumbnailPath == o.m_thumbnailPath;
}

// Reports no error: unreadable text, or an invalid item when strict, leaves the shared default
// item. Without strict, any JSON object is taken over, even one without an id.
BoxItem::BoxItem(const QString& json, bool strict) : d(emptyData())
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return;
    BoxItem item = fromJson(doc.object());
    if (strict && !item.isValid())
        return;
    *this = item;
}

BoxItem::BoxItem(const QString& categoryId, const QString& categoryName) : d(new Data)
{
    d->m_category = categoryId;
    d->m_categoryName = categoryName;
}

BoxItem::BoxItem(const QString& categoryId, const char* categoryName)
    : BoxItem(categoryId, QString::fromUtf8(categoryName))
{
}

// Makes a booking from plain texts. The amount takes the same forms as in JSON, with comma or dot.
BoxItem::BoxItem(const QString& source, const QString& id, const QString& category, const QString& date,
                 const QString& amount, const QString& person, const QString& purpose, const QString& iban,
                 const QString& bic)
    : d(new Data)
{
    d->m_type = Booking;
    d->m_id = id;
    d->m_source = source;
    d->m_person = person;
    d->m_iban = iban;
    d->m_bic = bic;
    d->m_category = category;
    d->m_date = DateHelper::fromDdMmYyyy(date);
    d->m_amount = amountFrom(QJsonValue(amount));
    // Splitting an empty text would give a list with one empty line, so the purpose is left as an
    // empty list instead.
    if (!purpose.isEmpty())
        d->m_purpose = purpose.split(QLatin1Char('\n'));
}

QJsonObject BoxItem::toJson() const
{
    QJsonObject o;
    o["id"] = d->m_id;
    o["type"] = typeToString(d->m_type);
    o["source"] = d->m_source;
    o["accountId"] = d->m_accountId;
    // Invalid dates and times are left out; on reading, the missing key gives an invalid value
    // again.
    if (d->m_date.isValid())
        o["date"] = d->m_date.toString(Qt::ISODate);
    if (d->m_time.isValid())
        o["time"] = d->m_time.toString(QStringLiteral("hh:mm:ss"));
    o["amount"] = amountTo(d->m_amount);
    // Left out when null, unlike the amount above, which is written as JSON null. Both read back
    // as null.
    if (!d->m_amountDms.isNull())
        o["amountDms"] = amountTo(d->m_amountDms);
    o["person"] = d->m_person;
    o["iban"] = d->m_iban;
    o["bic"] = d->m_bic;
    o["bookingText"] = d->m_bookingText;
    o["purpose"] = QJsonArray::fromStringList(d->m_purpose);
    o["taxCategoryId"] = d->m_category;
    o["taxCategoryName"] = d->m_categoryName;
    o["datapathes"] = QJsonArray::fromStringList(d->m_datapathes);
    QJsonArray years;
    for (int y : d->m_taxYears)
        years.append(y);
    o["taxYears"] = years;
    QJsonArray docs;
    for (const BoxDocument& doc : d->m_documents)
        docs.append(doc.toJson());
    o["documents"] = docs;
    o["infoType"] = static_cast<int>(d->m_infoType);
    o["documentClass"] = static_cast<int>(d->m_documentClass);
    o["assigned"] = d->m_assigned;
    o["documentChecked"] = d->m_documentChecked;
    o["placeholder"] = d->m_placeholder;
    return o;
}

// Takes what it can and never fails: missing keys become empty, null or false values. Whether the
// item is usable is for isValid() to decide.
BoxItem BoxItem::fromJson(const QJsonObject& o)
{
    BoxItem b;
    b.d->m_id = o.value("id").toString();
    // An unknown type text becomes All, which isValid() rejects, so a list holding such an item is
    // refused by fromJSON().
    b.d->m_type = typeFromString(o.value("type").toString());
    b.d->m_source = o.value("source").toString();
    b.d->m_accountId = o.value("accountId").toString();
    b.d->m_date = QDate::fromString(o.value("date").toString(), Qt::ISODate);
    b.d->m_time = QTime::fromString(o.value("time").toString(), QStringLiteral("hh:mm:ss"));
    b.d->m_amount = amountFrom(o.value("amount"));
    b.d->m_amountDms = amountFrom(o.value("amountDms"));
    b.d->m_person = o.value("person").toString();
    b.d->m_iban = o.value("iban").toString();
    b.d->m_bic = o.value("bic").toString();
    b.d->m_bookingText = o.value("bookingText").toString();
    b.d->m_purpose = stringList(o.value("purpose"));
    // The detour through QVariant accepts an id sent as a number; toString() on the JSON value
    // itself would give an empty text for it.
    b.d->m_category = o.value("taxCategoryId").toVariant().toString();
    b.d->m_categoryName = o.value("taxCategoryName").toString();
    b.d->m_datapathes = stringList(o.value("datapathes"));
    for (const QJsonValue& y : o.value("taxYears").toArray())
        b.d->m_taxYears << y.toInt();
    for (const QJsonValue& d : o.value("documents").toArray())
        b.d->m_documents << BoxDocument::fromJson(d.toObject());
    // Values the program does not know fall back to the plain kind instead of leaving the enumeration.
    const int info = o.value("infoType").toInt();
    b.d->m_infoType = info >= 0 && info <= static_cast<int>(InfoBoxItemType::OtherYear) ? static_cast<InfoBoxItemType>(info)
                                                                                     : InfoBoxItemType::Normal;
    const int documentClass = o.value("documentClass").toInt();
    b.d->m_documentClass = documentClass >= NoDocumentClass && documentClass <= OtherDocument
                            ? static_cast<DocumentClass>(documentClass)
                            : NoDocumentClass;
    b.d->m_assigned = o.value("assigned").toBool();
    b.d->m_documentChecked = o.value("documentChecked").toBool();
    b.d->m_placeholder = o.value("placeholder").toBool();
    return b;
}

// Takes a bare array or an object with an "items" array. On failure items stays empty and error
// names the reason; on success error is not touched, so look at the return value first. An empty
// array succeeds with no items, while empty text fails with NoData.
bool BoxItem::fromJSON(const QString& text, QList<BoxItem>& items, ImportBoxItemError& error)
{
    items.clear();
    if (text.trimmed().isEmpty()) {
        error = ImportBoxItemError::NoData;
        return false;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError) {
        error = ImportBoxItemError::JsonError;
        return false;
    }
    QJsonArray list;
    if (doc.isArray())
        list = doc.array();
    else if (doc.isObject() && doc.object().value("items").isArray())
        list = doc.object().value("items").toArray();
    else {
        error = ImportBoxItemError::JsonError;
        return false;
    }
    // Items gather here and reach the caller only after the last one has passed.
    QList<BoxItem> read;
    for (const QJsonValue& v : list) {
        if (!v.isObject()) {
            error = ImportBoxItemError::InvalidItem;
            return false;
        }
        BoxItem b = fromJson(v.toObject());
        // A list with one broken item is refused whole: storing half a download would hide the rest.
        if (!b.isValid()) {
            error = ImportBoxItemError::InvalidItem;
            return false;
        }
        read << b;
    }
    items = read;
    return true;
}

QString BoxItem::toJSON(const QList<BoxItem>& items)
{
    QJsonArray a;
    for (const BoxItem& b : items)
        a.append(b.toJson());
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// The type All serves as a filter or as the mark of an unknown type, so a stored item has to be a
// booking or a receipt.
bool BoxItem::isValid() const
{
    return !d->m_id.isEmpty() && (d->m_type == Booking || d->m_type == Receipt);
}

bool BoxItem::hasValidCategory() const
{
    bool ok = false;
    // toInt() has to run before ok is read. "0", texts that are no number and values too large for
    // int fail here; "1", "2" and "3" are numbers but are ruled out by name.
    return d->m_category.toInt(&ok) > 0 && ok && d->m_category != TaxCategory_VezavelicheNichtRelevant
           && d->m_category != TaxCategory_MyRoster && d->m_category != TaxCategory_Belege;
}

// An empty id changes nothing, so the old id keeps its old name. An empty name is accepted.
bool BoxItem::changeCategory(const QString& id, const QString& name)
{
    if (id.isEmpty())
        return false;
    d->m_category = id;
    d->m_categoryName = name;
    return true;
}

// Empty bytes do not erase a thumbnail that is already there.
bool BoxItem::setThumbnail(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return false;
    d->m_thumbnail = bytes;
    return true;
}

QString BoxItem::typeToString(Type t)
{
    switch (t) {
    case Booking:
        return QStringLiteral("BOOKING");
    case Receipt:
        return QStringLiteral("RECEIPT");
    default:
        return QStringLiteral("ALL");
    }
}

// Ignores case and also takes the digit texts "1" and "2". typeToString() writes words only, so
// "1" comes back as "BOOKING".
BoxItem::Type BoxItem::typeFromString(const QString& s)
{
    const QString u = s.toUpper();
    if (u == QLatin1String("BOOKING") || u == QLatin1String("1"))
        return Booking;
    if (u == QLatin1String("RECEIPT") || u == QLatin1String("2"))
        return Receipt;
    return All;
}

QString BoxItem::bookingSourceToString(BookingSource s)
{
    switch (s) {
    case BookingSource::Brelquist:
        return QStringLiteral("BRELQUIST");
    case BookingSource::Cooperation:
        return QStringLiteral("COOPERATION");
    case BookingSource::Import:
        return QStringLiteral("IMPORT");
    default:
        return QString();
    }
}

// Case matters here, unlike in typeFromString(). The way back is lossy: "CSV" gives Import, which
// bookingSourceToString() writes as "IMPORT".
BookingSource BoxItem::bookingSourceFromString(const QString& s)
{
    if (s == QLatin1String("BRELQUIST"))
        return BookingSource::Brelquist;
    if (s == QLatin1String("COOPERATION"))
        return BookingSource::Cooperation;
    // The file importers name their format ("CSV", "QIF", "FDX4"): all of them are the case's own
    // bookings, changed without the cloud.
    if (s == QLatin1String("IMPORT") || s == QLatin1String("CSV") || s == QLatin1String("QIF") || s == QLatin1String("FDX4"))
        return BookingSource::Import;
    return BookingSource::All;
}

// An empty list has no common source and gives false. With mixed sources, source still holds that
// of the first item, so it means something only together with true.
bool BoxItem::isSameSource(const QList<BoxItem>& items, QString& source)
{
    source.clear();
    if (items.isEmpty())
        return false;
    source = items.first().getSource();
    for (const BoxItem& b : items)
        if (b.getSource() != source)
            return false;
    return true;
}

namespace {
// +1 income, -1 expense, 0 no direction. Ids: group * 1000000 + category * 10000 + rest.
int categoryDirection(const QString& id)
{
    bool ok = false;
    const long v = id.toLong(&ok);
    if (!ok || v < 1000000)
        return 0;
    const long group = v / 1000000;
    const long category = v / 10000;
    if (group == 9)
        return 0;
    if (group == 7 || category == 101 || category == 601)
        return 1;
    return -1;
}
} // namespace

// True only when the two categories point in opposite directions and the sign disagrees with the
// new one. With negative set, moving from 1020000 (-1) to 1010000 (+1) gives true; without it, the
// same move gives false.
bool BoxItem::isVorzeichenwechsel(bool negative, const QString& oldCategoryId, const QString& newCategoryId)
{
    const int from = categoryDirection(oldCategoryId);
    const int to = categoryDirection(newCategoryId);
    if (from == 0 || to == 0 || from == to)
        return false;
    return negative ? to > 0 : to < 0;
}

// The pointer test spares copies that still share their data the cost of building two JSON
// objects. Thumbnail bytes are not in the JSON, so items that differ only there are equal.
bool BoxItem::operator==(const BoxItem& o) const
{
    return d == o.d || toJson() == o.toJson();
}

// An item that starts from this pointer detaches at its first write, so the shared value keeps its
// defaults.
const QSharedDataPointer<BoxItem::Data>& BoxItem::emptyData()
{
    // Default items share one value, so that making one costs no allocation.
    static const QSharedDataPointer<Data> empty(new Data);
    return empty;
}

} // namespace QOR
