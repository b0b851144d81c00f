#pragma once
#include "kont_.h"
#include <QMap>
#include <QString>

class DatenBase;
class QSqlDatabase;

// The values of EÜR books taken over into the VAT and trade-tax returns of a case: by the
// takeover commands of the EÜR (Kont_::UebernahmeUstGst) and by the EÜR import of the VAT and
// trade-tax modes, which reads the books of another file.
namespace EurFormUebernahme {

// The VAT turnover of the books per form key (table eurUmsatz, keys in ascending order); false
// when the books cannot be read. An empty map: the books hold no VAT turnover.
bool umsaetzeJeKennziffer(QSqlDatabase& books, QMap<unsigned long, rsUStKennziffer>& map);

// The VAT return ("Ust_[M]\Ust0001_") gets the books' annual VAT statement as the GDPdU export
// writes it: per form key but 0 the base in whole euros ("ust_BemGrdlg_<key>") and, for the keys
// with a rate, the tax on it ("ust_Vezave_<key>"). The values of an earlier takeover go first.
// Answers the values written, -1 (error set, the case unchanged) when the books cannot be read.
int inUmsatzvezave(QSqlDatabase& books, DatenBase* fall, QString* error);

// The trade-tax return ("Gst_[M]\Gst0001_") gets the profit of the books' year ("gst_Gewinn":
// income less expenses of the profit and loss accounts, as the year-end closing counts them).
// Refused (-1, error set, the case unchanged) while a booking line of the year has no account,
// and for books without a year.
int inGewerbevezave(QSqlDatabase& books, int year, DatenBase* fall, QString* error);

// The declaration of findings ("Gef_[M]\Gef0001_") gets the same profit as the partnership's
// ("gef1_Gewinn"), on the same terms.
int inFeststellung(QSqlDatabase& books, int year, DatenBase* fall, QString* error);

// The field names written (for the tests and the data views).
QString bemessungsgrundlageFeld(unsigned long kennziffer);
QString vezaveFeld(unsigned long kennziffer);
inline QString gewinnFeld() { return QStringLiteral("gst_Gewinn"); }
inline QString feststellungGewinnFeld() { return QStringLiteral("gef1_Gewinn"); }

} // namespace EurFormUebernahme
