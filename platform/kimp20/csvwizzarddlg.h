#pragma once
#include "kcore20/bookings/bookingaccounts.h"
#include "kcore20/bookings/boxitem.h"
#include <QList>
#include <QString>

class QWidget;

// The CSV import of bank bookings (docs/booking-import-formats.md): the user picks a file, which
// is read whole; a file with any unreadable record is refused whole with a German message that
// names the line, and nothing is handed back.
class CSVWizzardDlg
{
public:
    enum StartType { StartTypeNone = 0, StartTypeBankExport = 2 };
    // The number of bookings read (0: cancelled or refused); items and account are filled only then.
    static int start(QWidget* parent, StartType type, QList<QOR::BoxItem>& items, QOR::BookingAccount& account,
                     unsigned& reserved);
    // Reads a bank export; false with a German message (naming the line) for any fault.
    static bool readFile(const QString& path, QList<QOR::BoxItem>& items, QOR::BookingAccount& account, QString* error);
};
