#pragma once
#include "kont_.h"
#include <QMap>
#include <QString>

class DatenBase;
class QSqlDatabase;

// The values of EÜR books taken over into the trade-tax return, the declaration of findings and
// the EÜR form of a case: by the takeover commands of the EÜR (Kont_::UebernahmeUstGst) and by the
// EÜR import of those modes, which reads the books of another file. The VAT goes through
// EurUstUebernahme.
namespace EurFormUebernahme {

// The VAT turnover of the books' year per form key (table eurUmsatz, keys in ascending order);
// false with the reason naming the row when a row cannot be read (key, date, amount). An empty
// map: the books hold no VAT turnover of the year.
bool umsaetzeJeKennziffer(QSqlDatabase& books, int year, QMap<unsigned long, rsUStKennziffer>& map, QString* error = nullptr);

// The trade-tax return ("Gst_[M]\Gst0001_") gets the profit of the books' year by the law
// ("gst_Gewinn", Kz 219 of the sheet). Refused (-1, error set, the case unchanged) while the sheet
// does not stand (a damaged booking, a line without its account, an asset outside the law) and
// for books without a year.
int inGewerbevezave(QSqlDatabase& books, int year, DatenBase* fall, QString* error);

// The declaration of findings ("Gef_[M]\Gef0001_") gets the same profit as the partnership's
// ("gef1_Gewinn"), on the same terms.
int inFeststellung(QSqlDatabase& books, int year, DatenBase* fall, QString* error);

// The EÜR form of the EÜR mode ("Eur_[M]\Eur0001_") gets every line of the sheet ("eur_Kz<n>",
// earlier values of the takeover go first) and the year ("eur_Jahr"), the asset list one row per
// asset of the year ("Eur_[M]\Eur0002_[n]": eur2_Bezeichnung, eur2_Anschaffung, eur2_Kosten,
// eur2_BuchwertBeginn, eur2_Zugang, eur2_Abschreibung, eur2_Abgang, eur2_BuchwertEnde); on the
// same terms. Answers the lines and rows written.
int inEur(QSqlDatabase& books, int year, DatenBase* fall, QString* error);
inline QString eurModulePath() { return QStringLiteral("Eur_[M]\\Eur0001_"); }

// The field names written (for the tests and the data views).
QString eurFeld(int kennzahl);
inline QString gewinnFeld() { return QStringLiteral("gst_Gewinn"); }
inline QString feststellungGewinnFeld() { return QStringLiteral("gef1_Gewinn"); }

} // namespace EurFormUebernahme
