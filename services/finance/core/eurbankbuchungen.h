#pragma once
#include "kcore20/bookings/boxitem.h"
#include "kcore20/bookings/bookingtaxcategory.h"
#include <QList>
#include <QVector>

class KontoGlobal;

// The EÜR mode's bank bookings as the booking overview shows them: each imported bank turnover of
// the books with its booking's account as its category ("0" while it has none), the chart's
// accounts as the categories; a category chosen in the overview sets the booking's account
// (a locked booking is reversed and booked anew, EurBuchungen::setzeKonto).
namespace EurBankBuchungen {

// The books of the active case when the EÜR mode runs and they are set up, else null.
KontoGlobal* buecher();
QList<QOR::BoxItem> boxItems(KontoGlobal& books);
QVector<QOR::BookingTaxCategory> kategorien(KontoGlobal& books, bool withFixed);
// Takes the items' categories as their bookings' accounts; false (count the ones taken) when one
// could not be taken (its reason logged).
bool kontenSetzen(KontoGlobal& books, const QList<QOR::BoxItem>& items, int& count);
// The id prefix of the books' items.
inline QString idPrefix() { return QStringLiteral("EUR-"); }

} // namespace EurBankBuchungen
