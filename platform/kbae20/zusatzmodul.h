#pragma once
#include "kcore20/data/datenbase.h"

class Vezave;

// The data areas of the two add-on modules: "Zmz_[M]"/"Zmz_[F]" (co-payment exemption of the
// health insurance, basic data "Zmz0001_") and "Zmm_[M]" (mini-jobs in a private household,
// the employer's data "Zmm0001_(16)"). Both take the persons over from an income-tax case:
// the taxpayer's personal data ("Aa_[M]\Aa0001_"), else the business master record of the
// accounts area ("Kont_[M]\Stamm001_"). Taken-over values carry the takeover mark.
class Zmz_ : public DatenBase
{
public:
    Zmz_() : DatenBase(QStringLiteral("Zmz_")) {}
    // True when at least one value was taken over.
    bool importANDDueFromTellumar(Vezave* source);
};

class Zmm_ : public DatenBase
{
public:
    Zmm_() : DatenBase(QStringLiteral("Zmm_")) {}
    bool importANDDue(Vezave* source);
};
