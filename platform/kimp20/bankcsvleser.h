#pragma once
#include "kkont20/umsatz.h"
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QWidget;

// A bank's CSV export of an account: the header names the columns (the usual German names are
// known: "Buchungstag", "Wertstellung", "Verwendungszweck", "Betrag", "Währung", …), lines before
// the header (account data of the export) are passed over; ";", "," or tab separate; the text is
// UTF-8 or Windows-1252. Good rows are read, each bad row is kept with its line and the reason.
class BankCsvLeser
{
public:
    // Konto is the statement's own account (a column some banks repeat on every row); new roles
    // go last, so stored assignments keep their numbers.
    enum Rolle { Datum, Wertstellung, Betrag, Soll, Haben, SollHaben, Waehrung, Name, Zweck, Iban, Bic, Konto, RolleAnzahl };
    // The German names of the roles, for the column choice.
    static QString rollenName(Rolle r);

    struct Zeile
    {
        int zeile = 0;          // the line in the file
        STBStruct umsatz;
    };
    struct Ergebnis
    {
        QList<Zeile> zeilen;
        QList<QPair<int, QString>> fehler;   // line, German reason
        QStringList spalten;    // the header's column names
        int kopfzeile = 0;      // the header's line (0: none found)
        QHash<int, int> zuordnung;           // role -> column
        QString konto;          // the own account (IBAN or account number) the export names, else empty
        int offen = 0;          // pending rows ("offen", "vorgemerkt"): no bookings yet
        int salden = 0;         // balance lines ("Kontostand", "Saldo"): no bookings
        QList<QStringList> beispiele;        // a few data rows, split, for the column choice
    };

    // Reads the file with the columns the header names (or, when given, the user's assignment of
    // roles to columns). False with the German reason when the file cannot be read at all: not
    // found, empty, no header with date and amount (then spalten holds the first line's fields so
    // the user can assign them), or too large.
    static bool lies(const QString& path, Ergebnis& out, QString* error, const QHash<int, int>& zuordnung = {});
    // lies with the known names, else the assignment remembered for this header (option group
    // "BankCsvSpalten"), else the one the user makes now, which is then remembered. error is empty
    // when the user cancelled.
    static bool liesMitZuordnung(QWidget* parent, const QString& path, Ergebnis& out, QString& error);
    // The bad rows as text ("Zeile 7: …"), at most 20 and how many more.
    static QString fehlerListe(const QList<QPair<int, QString>>& fehler, const QString& trenner);

    // A booking's identity is its content: the account, date, amount, counterparty, purpose and
    // the how-manieth of equal rows it is, never the file's name or a line number. So equal
    // bookings of one day all count, and a later export that overlaps brings only the new ones.
    static void vergibReferenzen(QList<Zeile>& zeilen, const QString& konto);

    // The assignment a header's column names give by the known names (date and amount needed).
    static QHash<int, int> bekannteZuordnung(const QStringList& spalten);
    // An assignment as stored text ("0=1;2=5") and back; the key of a header for remembering it.
    static QString alsText(const QHash<int, int>& zuordnung);
    static QHash<int, int> ausText(const QString& text);
    static QString kopfSchluessel(const QStringList& spalten);

    // A German amount of a bank export: "-1.234,56", "1234,5", "+12,00", "12,00-"; false for
    // anything else ("48.537,2x").
    static bool betrag(const QString& text, qint64& cents);
    static constexpr qint64 MaxDateiBytes = 64 * 1024 * 1024;

    // Asks the user which column of the file holds which role (date and amount needed); false
    // when cancelled. zuordnung holds the choice.
    static bool spaltenWaehlen(QWidget* parent, const QStringList& spalten, QHash<int, int>& zuordnung,
                               const QList<QStringList>& beispiele = {});
    // A guess of the assignment from the names (parts of the known names) and the sample values
    // (dates, amounts, the longest text), for the column choice to start from.
    static QHash<int, int> vorschlag(const QStringList& spalten, const QList<QStringList>& beispiele);
};
