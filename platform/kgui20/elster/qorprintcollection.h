#pragma once
#include "kcore20/casefile/projektindex.h"
#include "kcore20/elster/abgabecontainer.h"

class rsFviewTreeNode;

// The print packages of a filing, added to its record and kept in the case's document store:
// the own-documents file (the selected forms, with the tax computation when "AusdruckEigeneUnterlagen"
// of "Printer" is set, type 7; the computation alone, type 8) and the tax office's file (the
// selected forms, type 3; the cover letter, type 1). A part without pages is left out; each
// document replaces one of its type in the record. False when a document could not be stored.
class qorPrintCollection
{
public:
    static bool addAkteEigeneUnterlagen(qorAbgabeDaten& record, rsFviewTreeNode* tree, ProjektIndex::DocumentContainerOpenRAII* store);
    static bool addAkteFinanzamt(qorAbgabeDaten& record, rsFviewTreeNode* tree, ProjektIndex::DocumentContainerOpenRAII* store);
};
