/*
 * Reads and writes the user's notes in the data tree of a case. Both methods look up the case by
 * its index, then the notes area, and return without a word when either is missing. The field
 * names must stay the same in both, since one reads what the other stored.
 */
#include "kgui20/dialogs/rsplausicollector.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/vezave.h"

namespace {
const QString kArea = QStringLiteral("Ntz_[M]");
const QString kNote = QStringLiteral("Ntz0001_");
} // namespace

void rsPlausiCollector::collectMarkierteDialoge(QList<rsPlausiInfo>& records, const ProjektIndex& index)
{
    Vezave* v = GetVezavePtrGlobal(index);
    DatenBase* area = v ? v->GetDB(kArea, true, false, true) : nullptr;
    if (!area)
        return;
    for (const DatenBase* n : area->childrenNamed(kNote))
        records.append({QStringLiteral("note"), n->getValue(QStringLiteral("ntz1_Name")).getText(),
                        n->getValue(QStringLiteral("ntz1_Datenpfad")).getText(), n->getValue(QStringLiteral("ntz1_Text")).getText()});
}

void rsPlausiCollector::addNotiz(const ProjektIndex& index, const QString& dataPath, const QString& name, const QString& text)
{
    Vezave* v = GetVezavePtrGlobal(index);
    DatenBase* area = v ? v->GetDB(kArea) : nullptr;
    if (!area)
        return;
    // Indexes start at 1: with two notes present the new one is "Ntz0001_[3]". This counts on
    // numbering without gaps.
    const int n = area->childrenNamed(kNote).size() + 1;
    DatenBase* note = area->GetDB(QStringLiteral("%1[%2]").arg(kNote).arg(n));
    if (!note)
        return;
    note->setValue(QStringLiteral("ntz1_Datenpfad"), DatenTyp(dataPath));
    note->setValue(QStringLiteral("ntz1_Name"), DatenTyp(name));
    note->setValue(QStringLiteral("ntz1_Text"), DatenTyp(text));
}
