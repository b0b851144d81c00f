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
    enum Rolle { Datum, Wertstellung, Betrag, Soll, Haben, SollHaben, Waehrung, Name, Zweck, Iban, Bic, RolleAnzahl };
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
    };

    // Reads the file with the columns the header names (or, when given, the user's assignment of
    // roles to columns). False with the German reason when the file cannot be read at all: not
    // found, empty, no header with date and amount (then spalten holds the first line's fields so
    // the user can assign them), or too large.
    static bool lies(const QString& path, Ergebnis& out, QString* error, const QHash<int, int>& zuordnung = {});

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
    static bool spaltenWaehlen(QWidget* parent, const QStringList& spalten, QHash<int, int>& zuordnung);
};
