// Joint cases: a person saved alone as a new case file, a person brought in from another file,
// and the partial takeover for marriage and separation.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/data/personenlist.h"
#include "kgui20/casefile/rscaseslots.h"
#include "kgui20/navigation/rsduemarks.h"
#include <QFileInfo>

namespace {
// The scratch slot of these operations; always released when they end.
constexpr int ScratchSlot = 2;

class ScratchSlotGuard
{
public:
    ~ScratchSlotGuard() { DeleteVezavePtr(true, ProjektIndex::constructViaInteger(ScratchSlot)); }
};
} // namespace

void rsDroMainWindow::exportStpfl()
{
    ScratchSlotGuard guard;
    const ProjektIndex copy = ProjektIndex::reserve(ScratchSlot);
    KopiereVezavePtr(ProjektIndex::defaultIndex(), copy, true);
    DatendesEheGattenloeschen(GetVezavePtrGlobal(copy), QorServices::BesitzerEhegatte, false);
    saveAsFlow(nullptr, copy, 0, QString());
}

void rsDroMainWindow::exportEhegatte()
{
    ScratchSlotGuard guard;
    const ProjektIndex copy = ProjektIndex::reserve(ScratchSlot);
    KopiereVezavePtr(ProjektIndex::defaultIndex(), copy, true);
    Vezave* v = GetVezavePtrGlobal(copy);
    DatendesEheGattenloeschen(v, QorServices::BesitzerStpfl, false);
    DatendesEheGattenkopieren(v, v, QorServices::BesitzerEhegatte, QorServices::BesitzerStpfl, zDate());
    // The spouse is now the taxpayer of the new file; a second copy of them would be a spouse.
    DatendesEheGattenloeschen(v, QorServices::BesitzerEhegatte, false);
    saveAsFlow(nullptr, copy, 0, QString());
}

void rsDroMainWindow::importEhegatte()
{
    ScratchSlotGuard guard;
    const ProjektIndex other = ProjektIndex::reserve(ScratchSlot);
    if (openFile(nullptr, other, 0, QString()) != 0)
        return;
    Vezave* source = GetVezavePtrGlobal(other);
    const ProjektIndex active = ProjektIndex::activeIndex();
    Vezave* target = GetVezavePtrGlobal(active);
    if (!source || !target || source->IstLeerAll())
        return;
    // The spouse's values as they were, for the marks of what the other case brought in.
    DatenBase* spouse = target->GetDB(PersonenList::elementPath(1), true, false, true);
    DatenBase before;
    if (spouse)
        before.GetDB(spouse->path())->KopiereDatenBase(nullptr, spouse, 0);
    DatendesEheGattenkopieren(source, target, QorServices::BesitzerStpfl, QorServices::BesitzerEhegatte, zDate());
    const QString from = other.fileName().isEmpty() ? QString() : QFileInfo(other.fileName()).completeBaseName();
    rsDueMarks::markTakenOverBelow(active, PersonenList::elementPath(1), &before,
                                   from.isEmpty() ? QStringLiteral("Aus einem anderen Fall übernommen")
                                                  : QStringLiteral("Aus „%1“ übernommen").arg(from));
    if (PersonenList* pn = PN(active))
        pn->setAllData(active);
    rebuildNaviView();
}

void rsDroMainWindow::TrennenZusammenfuehrenHeirat() { runTeilDatenuebernahme(0, true); }

void rsDroMainWindow::TrennenZusammenfuehrenHeirat_Akt() { runTeilDatenuebernahme(0, true); }
