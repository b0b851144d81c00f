#pragma once
#include "importbase.h"
#include "kcore20/bookings/bookingaccounts.h"
#include "kcore20/bookings/boxitem.h"
#include "kgui20/dataview/identifikator.h"
#include <QList>

class QWidget;

// The bank-file importers of the import types 1 (Starmoney), 2 (CSV) and 12 (BankX): each reads
// the bank CSV export (docs/booking-import-formats.md). A file with any unreadable record is
// refused whole with a German message naming the line; nothing is handed back then.
class rsCSVWizzardDialog
{
public:
    // Into a QIF list (EÜR books); the number of bookings read, 0 when cancelled or refused.
    static int start(QWidget* parent, int type, declSlist<HbsQifBuchung>* list, unsigned& reserved);
    // Into box items and their account (the case).
    static int start(QWidget* parent, int type, QList<QOR::BoxItem>& items, QOR::BookingAccount& account, unsigned& reserved);
};

// The QIF importer (import type 7): QIF bank records (docs/booking-import-formats.md), refused
// whole in the same way.
class rsHBQWizzardDialog
{
public:
    static int start(QWidget* parent, int type, declSlist<HbsQifBuchung>* list, unsigned& reserved);
    static int start(QWidget* parent, int type, QList<QOR::BoxItem>& items, QOR::BookingAccount& account, unsigned& reserved);
    // Reads a QIF file; false with a German message (naming the line) for any fault.
    static bool readFile(const QString& path, QList<HbsQifBuchung>& list, QString* error);
};
