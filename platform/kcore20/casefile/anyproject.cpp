#include "kcore20/casefile/anyproject.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/casefile/projektindexrelease.h"
#include <QVariantMap>

void QOR::AnyProject::SetVezave_Ptr(Vezave* vezave, const ProjektIndex& index)
{
    if (!vezave) {
        ProjektIndexRelease::dropSlot(index);
        return;
    }
    ProjektIndex::reserve(index.toInt()).installCase(vezave, QVariantMap(), index.fileName());
}
