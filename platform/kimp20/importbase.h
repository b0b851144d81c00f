#pragma once
#include "kcore20/data/eurotype.h"
#include <QDate>
#include <QString>

// The import types of the booking importers (handed to the conversions and the turnover writer).
class rsImportBase
{
public:
    enum rsImportType {
        ImportTypeNone = 0,
        ImportTypeStarmoney = 1,
        ImportTypeCSV = 2,
        ImportTypeKalvunt = 3,
        ImportTypePardomi = 5,
        ImportTypeQuicken = 7,
        ImportTypeFerlund = 10,
        ImportTypeBankX = 12,
        ImportTypeBrelquist = 14
    };
};

// One booking read from a QIF file or a bank CSV export.
struct HbsQifBuchung
{
    QDate datum;
    EuroType betrag = EuroType::null();   // null until the record names it
    QString empfaenger;
    QString verwendungszweck;
    QString nummer;      // check or document number
    QString iban;
    QString bic;
    QString konto;       // the own account as the file names it
    QString referenz;    // stable per record
};
