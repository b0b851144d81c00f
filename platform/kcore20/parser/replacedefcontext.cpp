#include "kcore20/data/datenbase.h"
#include "kcore20/data/datenpfad.h"
#include "kcore20/globalinst.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/parser/replacedefframework.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/data/vezave.h"
#include "kcore20/data/vezavedatenbase.h"

DatenBase* rs_contextElement(parseStruct* context)
{
    if (!context)
        return nullptr;
    if (DatenBase* d = context->getDatenPtr())
        return d;
    if (DatenBase* b = context->getBasePtr())
        return b;
    // A context named only by its data path: that element of the active case, if it exists.
    const DatenPfad p = DatenPfad::parse(context->getName());
    if (!p.isValid() || !p.hasModule() || p.hasField())
        return nullptr;
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    return v ? v->GetDB(p, false) : nullptr;
}

int rs_contextOutputFormat(parseStruct* context) { return context ? context->getOutputFormat() : RepFormatHtml; }

int rs_contextTaxYear(parseStruct* context)
{
    return context ? context->getVezaveJahr() : QOR::global::GetGlobal()->getVezavejahr();
}

ProjektIndex rs_caseOfElement(DatenBase* element)
{
    if (!element)
        return ProjektIndex();
    DatenBase* root = element->root();
    // A dialog's own data stands beside the case; its owner element is in the case.
    if (auto* dlgData = dynamic_cast<VezaveDatenBase*>(root))
        root = dlgData->getOwnerDatenPtr() ? dlgData->getOwnerDatenPtr()->root() : nullptr;
    return root ? root->GetProjektIndex() : ProjektIndex();
}
