#pragma once
#include "kcore20/bookings/bookingaccounts.h"
#include "kcore20/bookings/bookingtaxcategory.h"
#include <QHash>
#include <QStringList>

namespace QOR {

// Look-ups over accounts and the tax-category tree. The tree comes from the cloud
// service (its stand-in serves the shipped resource) and is read once per run.
class BookingHelper
{
public:
    static BookingAccounts getBookingAccountByKonto(const BookingAccounts& accounts, const QString& konto);
    // Name of a category id; empty for an id the tree does not hold.
    static QString getTaxCategoryName(const QString& categoryId);
    static QVector<BookingTaxCategory> taxCategoryTree();
    static int taxCategoryTreeVersion();
    static QVector<BookingPathFragments> datapathFragments(const QString& categoryId);
    // Ids of the categories whose bookings belong to the named dialog.
    static QVector<unsigned long> taxCategoriesForDialog(const QString& dialog);
    // Tests: read the tree again on next use.
    static void resetTaxCategoryTree();
};

} // namespace QOR
