#pragma once
#include "kcore20/data/datenbase.h"

// General data of a declaration of findings ("Gef_[M]\Gef0001_"): the partnership it is made for.
class Gef0001_ : public DatenBase
{
public:
    // Proposal for the name of its case file: the partnership's name ("gef1_Bezeichnung"), else
    // its tax number ("gef1_StNr"); empty when neither is entered.
    QString getFilename() const;
};
