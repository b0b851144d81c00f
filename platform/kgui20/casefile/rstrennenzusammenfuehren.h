#pragma once
#include "kcore20/casefile/projektindex.h"
#include "kcore20/text/zdate.h"

// How two cases of a couple are separated or joined.
enum Art_Trennen_Zusammenfuehren {
    // The target becomes the source with the spouse as the only person (the spouse is the
    // taxpayer now).
    TrennenEhegatteWirdStpfl = 1,
    // Marriage: the source's taxpayer becomes the target's spouse; the source's other sections
    // that the target lacks come along.
    ZusammenfuehrenStpflAlsEhegatte = 2,
    // Plain merge: the source's sections that the target lacks come along.
    ZusammenfuehrenBereiche = 3,
    // Marriage: the source's spouse becomes the target's spouse; the rest as with 2.
    ZusammenfuehrenEhegatte = 4,
};

// Copies the case of one slot into another (the tax object and its properties).
void rs_copyVezavePtr(const ProjektIndex& source, const ProjektIndex& target, int reserved);
// Separates or joins the case of source into target; the date is the wedding date of a
// marriage (a bad date leaves the target's date as it is).
void rs_trennenZusammenfuehren(int kind, const ProjektIndex& source, const ProjektIndex& target, const zDate& date);
