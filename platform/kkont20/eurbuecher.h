#pragma once
#include "eurgewinn.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class QSqlDatabase;

// The EÜR books read for the law: the shipped charts of accounts, the profit of the books' year,
// the VAT of a period. Every value is checked as it is read; a damaged value names its booking.
namespace EurBuecher {

// The charts of accounts the program ships (":/booking/eurkontenplan.json").
QStringList kontenplaene();
// Installs a shipped chart into open books that have none: classes, accounts with their kind,
// Anlage-EÜR Kennzahl, VAT key and category, the VAT keys, the categories. All or nothing (in a
// transaction of its own, or in the caller's when ownTransaction is false).
bool kontenplanEinrichten(QSqlDatabase& db, const QString& name, QString* error, bool ownTransaction = true);

// What an account of the books' chart is to the law (legacy charts without a kind: by class).
EurGewinn::Kontoart kontoart(int art, int klasse);

struct Gelesen
{
    EurGewinn::Eingaben eingaben;
    QStringList fehler;      // damaged values, each naming its booking
    int ohneKonto = 0;       // booking lines of the year without their accounts
    QVector<QDate> ohneKontoAm;   // their voucher dates
    bool lesbar = false;     // the tables could be read at all
};
// Reads the bookings and assets of the year, after checking the books whole: the file (SQLite's
// integrity check), the settings of the law, the chart (kind, class, Kennzahl of every account),
// the VAT keys (a rate of the law), the asset list, every booking line and every booking's line.
// Any damage refuses the books (false, fehler names it). A booking belongs to the year of its
// voucher date, or to the year it names within ten days of the turn of the year (§ 11 EStG).
bool lies(QSqlDatabase& db, int jahr, bool kleinunternehmer, Gelesen& out);

// The business is a small business (§ 19 UStG): setting "Umsatzbesteuerung" "klein".
bool kleinunternehmer(QSqlDatabase& db);

// The profit sheet of the books' year: reading errors and booking lines without accounts are
// errors of the sheet (ok false), the amounts read are kept for a view.
EurGewinn::Blatt gewinn(QSqlDatabase& db, int jahr);

// One VAT amount of the books: a booking line on a profit account with a VAT key.
struct UStPosten
{
    qint64 buchung = 0;
    qint64 zeile = 0;
    QDate datum;             // the voucher date
    int konto = 0;
    int schluessel = 0;
    int satz = 0;            // hundredths of a percent
    bool vorsteuer = false;  // input tax (else output tax)
    qint64 brutto = 0;       // signed as the profit counts it: a reduction is negative
    qint64 steuer = 0;
    qint64 netto = 0;
    bool abziehbar = true;   // input tax on gifts over the limit is not (§ 15 Abs. 1a UStG)
    bool nurSteuer = false;  // booked on a tax account: all of it is tax, there is no turnover
};
// The turnovers and input tax by VAT key whose voucher date lies in [von, bis]; false with the
// German reason when the books cannot be read (nothing is handed out then). Books of a small
// business (§ 19 UStG) give none.
bool umsatzsteuerPosten(QSqlDatabase& db, const QDate& von, const QDate& bis, QVector<UStPosten>& out, QString* fehler);

} // namespace EurBuecher
