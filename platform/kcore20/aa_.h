#pragma once
#include "datenbase.h"
#include "qorservices512/besitzer.h"

// The general data area of a case ("Aa_[M]").
class Aa_ : public DatenBase
{
public:
    Aa_() : DatenBase(QStringLiteral("Aa_")) {}
    // The case id of the owner (2 spouse, else the taxpayer): made once ("<tax year>-<random
    // hex>") and kept in the person's data ("aa1_/aa6_UserFallId"), so it stays with the case.
    QString generateUserFallId(QorServices::BesitzerType owner);
};
