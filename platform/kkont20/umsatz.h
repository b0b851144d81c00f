#pragma once
#include "kcore20/data/eurotype.h"
#include "kcore20/text/zdate.h"
#include <QDate>
#include <QList>
#include <QString>

// Bank turnover on its way into the EÜR books (table eurUmsatz): the importers hand it over in
// one of two shapes, the accounts module writes it with KontoGlobal::updateUmsatz.

// One turnover line of a QIF or bank CSV import.
struct STBStruct
{
    QDate datum;
    EuroType betrag;
    QString name;        // counterparty
    QString text;        // purpose
    QString iban;        // counterparty's IBAN
    QString bic;
    QString konto;       // the own account as the file names it
    QString referenz;    // the same record always gives the same reference
    int importTyp = 0;
};

namespace rsVedoVizazCommon {
// One transaction of an account (transaction files, the banking service).
struct Transaction
{
    unsigned long key = 0;   // turnover key given by the importer (0: none)
    QString accountId;       // the EÜR bank connection's id, when known
    QString accountName;
    QString accountIban;
    QString accountBlz;
    QString accountNumber;
    QString bank;
    QDate datum;
    QDate valuta;
    EuroType betrag;
    QString name;
    QString text;
    QString iban;
    QString bic;
    QString referenz;
};

// The online-banking component's log (the application log here).
void logApplicationMessages(const QString& text, bool, bool, const QString&);
} // namespace rsVedoVizazCommon

namespace QOR {
// What a turnover import left per bank connection: the latest booking date and the sum written.
struct UpdateKontoInfo
{
    zDate datum;
    EuroType betrag = EuroType::fromCent(0);
};
} // namespace QOR
