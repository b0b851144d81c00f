#pragma once
#include "kcore20/elster/elsterapi.h"
#include "qorservices512/besitzer.h"
#include <QList>
#include <QString>

class FormularTypeBase;
class ProjektIndex;

namespace ElsterAPI {
// One data set of a filing as the ELSTER interface takes it: its data type and its JSON text.
struct ApiRecord
{
    TaxDataType datenart = DatenartUnbekannt;
    QString json;
};
} // namespace ElsterAPI

// What the ELSTER and the dispatch-service filings of an annual return share: the form
// contents and the owner they are filed for.
class qorJahresvezaveData
{
public:
    qorJahresvezaveData(FormularTypeBase* contents, int owner) : contents(contents), owner(owner) {}
    virtual ~qorJahresvezaveData() = default;

    QorServices::BesitzerType getBesitzer() const { return QorServices::BesitzerType(owner); }
    // The data sets of the filing from the case: one for each EÜR, VAT and trade-tax return the
    // contents hold (of each person, for both persons), and the program mode's return first
    // when they hold none of its kind; each of the case areas its data type is made of.
    virtual QList<ElsterAPI::ApiRecord> getElsterAPIRecords() const;
    QList<ElsterAPI::ApiRecord> getElsterAPIRecords(const ProjektIndex& index) const;

    FormularTypeBase* contents;
    int owner;
};

// The filing of the annual return through the dispatch service.
class qorKXAJahresvezaveData : public qorJahresvezaveData
{
public:
    qorKXAJahresvezaveData(FormularTypeBase* contents, int owner) : qorJahresvezaveData(contents, owner) {}
};
