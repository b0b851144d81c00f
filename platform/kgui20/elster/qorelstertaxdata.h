#pragma once
#include "kcore20/casefile/projektindex.h"
#include "qorservices512/besitzer.h"

class FormularTypeBase;

// ELSTER rules that depend on the case.
class qorElsterTaxData
{
public:
    // The filing must be authenticated: the contents demand it, or ELSTER with a certificate is
    // the chosen filing method. reason (may be null) says whether the contents were the cause.
    static bool isAuthenticationNecessary(QorServices::BesitzerType owner, FormularTypeBase* contents,
                                          const ProjektIndex& index, bool* reason);
    // The owner (3: either person) belongs to the tax-advising professions ("aa1_/aa6_SteuerberatenderBeruf").
    static bool isAngehoerigerVezaveberatenderBerufe(QorServices::BesitzerType owner, const ProjektIndex& index);
};
