#include "kgui20/casefile/rstrennenzusammenfuehren.h"
#include "kgui20/casefile/rscaseslots.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/data/vezave.h"

namespace {
// Every element of source whose key the target lacks is copied into it; elements that both
// hold are walked one level further (modules), so the target's own data always stay.
void addMissing(DatenBase* target, const DatenBase* source, int depth)
{
    for (DatenBase* child : source->children()) {
        DatenBase* mine = target->child(child->key());
        if (!mine) {
            DatenBase* copy = target->createChild(child->name(), child->index(), child->count(), child->marker(), true);
            copy->KopiereDatenBase(nullptr, child, 0);
        } else if (depth == 0) {
            addMissing(mine, child, depth + 1);
        }
    }
}

void markMarried(Vezave* target, const zDate& date)
{
    DatenBase* aa = target->GetDB(PersonenList::elementPath(0));
    if (!aa)
        return;
    aa->setValue(QStringLiteral("aa1_Familienstand"), DatenTyp(1));
    aa->setValue(QStringLiteral("aa1_beideEintragen"), DatenTyp::fromBool(true));
    if (date.isValid())
        aa->setValue(QStringLiteral("aa1_VerheiratetSeit"), DatenTyp(date));
}
} // namespace

void rs_copyVezavePtr(const ProjektIndex& source, const ProjektIndex& target, int) { KopiereVezavePtr(source, target); }

void rs_trennenZusammenfuehren(int kind, const ProjektIndex& source, const ProjektIndex& target, const zDate& date)
{
    Vezave* src = source.vezave();
    if (!src || !target.isValid() || source == target)
        return;
    if (kind == TrennenEhegatteWirdStpfl) {
        rs_copyVezavePtr(source, target, 0);
        Vezave* tgt = target.vezave();
        if (DatenBase* aa = tgt ? tgt->GetDB(PersonenList::elementPath(0)) : nullptr)
            for (const char* f : {"aa1_Vorname", "aa1_Name", "aa1_Geburtsdatum", "aa1_Geschlecht",
                                  "aa1_Sterbedatum", "aa1_Identifikationsnummer"})
                aa->setValue(QString::fromLatin1(f), DatenTyp());
        DatendesEheGattenkopieren(tgt, tgt, QorServices::BesitzerEhegatte, QorServices::BesitzerStpfl);
        DatendesEheGattenloeschen(tgt, QorServices::BesitzerEhegatte, true);
        return;
    }
    Vezave* tgt = target.vezave();
    if (!tgt)
        return;
    if (kind == ZusammenfuehrenStpflAlsEhegatte || kind == ZusammenfuehrenEhegatte) {
        DatendesEheGattenkopieren(src, tgt,
                                  kind == ZusammenfuehrenEhegatte ? QorServices::BesitzerEhegatte : QorServices::BesitzerStpfl,
                                  QorServices::BesitzerEhegatte, date);
        markMarried(tgt, date);
        // The persons came over above; the rest joins the target's sections.
        for (DatenBase* module : src->children()) {
            if (module->key() == QLatin1String("Aa_[M]"))
                continue;
            if (DatenBase* mine = tgt->child(module->key()))
                addMissing(mine, module, 1);
            else
                tgt->createChild(module->name(), module->index(), module->count(), module->marker(), true)
                    ->KopiereDatenBase(nullptr, module, 0);
        }
    } else {
        addMissing(tgt, src, 0);
    }
    tgt->SetSichernNoetig();
}
