#pragma once
#include "bankcsvleser.h"
#include "kcore20/bookings/bookingaccounts.h"
#include "kcore20/bookings/boxitem.h"
#include <QList>
#include <QString>

class QWidget;

// The CSV import of bank bookings (docs/booking-import-formats.md): the user picks a bank's export,
// which BankCsvLeser reads (an unknown header gets the column choice); a file with any unreadable
// row is refused whole with a German message that names the lines, and nothing is handed back.
class CSVWizzardDlg
{
public:
    enum StartType { StartTypeNone = 0, StartTypeBankExport = 2 };
    // The number of bookings read (0: cancelled or refused); items and account are filled only then.
    static int start(QWidget* parent, StartType type, QList<QOR::BoxItem>& items, QOR::BookingAccount& account,
                     unsigned& reserved);
    // Reads a bank export without asking (known headers, or the assignment remembered for the
    // header); false with a German message (naming the lines) for any fault.
    static bool readFile(const QString& path, QList<QOR::BoxItem>& items, QOR::BookingAccount& account, QString* error);
    // The rows of a read export (from path) as bookings of one account ("CSV-" and the export's own account).
    static bool toBoxItems(const BankCsvLeser::Ergebnis& read, const QString& path, QList<QOR::BoxItem>& items,
                           QOR::BookingAccount& account, QString* error);
    // What the reader passed over, for the import's message ("2 vorgemerkte Umsätze …"), empty when nothing.
    static QString skippedNote(const BankCsvLeser::Ergebnis& read);
    // skippedNote of the file the last start read (the message after storing shows it).
    static QString lastSkipped() { return s_lastSkipped; }

private:
    static QString s_lastSkipped;
};
