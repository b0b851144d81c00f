#pragma once
#include "kcore20/data/datenbase.h"
#include "qorservices512/besitzer.h"

// The general data area of a case ("Aa_[M]"), a view of its element (Vezave::Aa).
class Aa_
{
public:
    explicit Aa_(DatenBase* area = nullptr) : m_area(area) {}
    // The case id of the owner (2 spouse, else the taxpayer): made once ("<tax year>-<random
    // hex>") and kept in the person's data ("aa1_/aa6_UserFallId"), so it stays with the case.
    QString generateUserFallId(QorServices::BesitzerType owner);
    // A variable of the area (path: an element below it, "" the area itself), null when there
    // is none. "aa_Abgabe_ETin[0]"/"[1]" are computed from the person's name and birth date.
    Variable* getVar(const QString& name, const QString& path, bool create);

private:
    DatenBase* m_area;
};
