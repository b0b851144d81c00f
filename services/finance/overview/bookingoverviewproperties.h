#pragma once
#include "qorplatformapi512/rslog.h"
#include <QString>
#include <QVariant>

namespace QOR {

// Dynamic properties through which the booking list's widgets and menu entries carry an entry.
extern const QString ACCORDION_RECYCLINGLIST_POSITION;
extern const QString BOOKING_ID;
extern const QString BOOKING_DATAPATH;
extern const QString BOXITEM_TYPE;
extern const QString BOOKING_CATEGORYID;
extern const QString DOCUMENT_DOCUMENTID;
extern const QString MODELINDEX_DOCUMENTSLIST;
extern const QString DOCUMENT_FILENAME;

inline QByteArray propertyName(const QString& key) { return key.toUtf8(); }

// A value out of a variant; one that is missing or does not convert is reported and gives the
// type's default.
template <typename T>
T variantValue(const QVariant& v, bool* ok = nullptr)
{
    if (!v.isNull() && v.isValid() && v.canConvert<T>()) {
        if (ok)
            *ok = true;
        return v.value<T>();
    }
    if (ok)
        *ok = false;
    qor_logAssert("bookingoverviewlistview", __LINE__, QStringLiteral("cannot convert"));
    return T();
}

} // namespace QOR
