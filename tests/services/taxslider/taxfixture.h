/*
 * Sets up the case that the tests share and computes its refund independently. couple() resets the
 * global state and fills the active case; refundOf() reads a case into a computation of its own,
 * which serves as the yardstick for what the sliders report.
 */
#pragma once
#include "kcore20/data/eurotype.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"
#include "kcore20/globalinst.h"

namespace taxfixture {

// Rounding to whole cents matters: 0.29 * 100 is slightly below 29 in binary and would lose a cent
// if cut off.
inline DatenTyp euro(double e) { return DatenTyp(EuroType::fromCent(qRound64(e * 100))); }

// A married couple assessed jointly: both with wages and withheld taxes, expenses below the
// employee allowance, donations and household services.
inline Vezave* couple(int veranlagungsart = 2)
{
    // The expected amounts in the tests rest on the 2019 tariff.
    QOR::global::GetGlobal()->setVezavejahr(2019);
    ProjektIndex::resetAll();
    rs_resetVezaveberechnungen();
    // The pointer is fetched after the resets, so it belongs to the case that stands after them.
    Vezave* fall = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    fall->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname"), DatenTyp(QStringLiteral("Anna")));
    fall->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Familienstand"), DatenTyp(1));
    fall->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Veranlagungsart"), DatenTyp(veranlagungsart));
    fall->setValueAt(QStringLiteral("Aa_[M]\\Aa0006_\\aa6_Vorname"), DatenTyp(QStringLiteral("Bert")));
    fall->setValueAt(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn"), euro(40000));
    fall->setValueAt(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Werbungskosten"), euro(600));
    fall->setValueAt(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Lohnsteuer"), euro(6000));
    fall->setValueAt(QStringLiteral("Ea_[F]\\Ea0001_\\ea1_Bruttoarbeitslohn"), euro(30000));
    fall->setValueAt(QStringLiteral("Ea_[F]\\Ea0001_\\ea1_Werbungskosten"), euro(700));
    fall->setValueAt(QStringLiteral("Ea_[F]\\Ea0001_\\ea1_Lohnsteuer"), euro(3500));
    fall->setValueAt(QStringLiteral("So_[M]\\So0001_\\so1_Spenden"), euro(500));
    fall->setValueAt(QStringLiteral("So_[M]\\Sa0017_\\sa17_Kosten"), euro(1000));
    return fall;
}

// The refund of a full computation of the case as it stands.
inline double refundOf(Vezave* fall)
{
    // A local computation is used, not the one held for the active case. The result is negative
    // when tax is still due: -3,919.60 for the couple as built.
    TVezave st(QOR::global::GetGlobal()->getVezavejahr_4(0));
    st.LeseFalldaten(fall);
    st.Vezaveberechnung();
    return st.get(QStringLiteral("ZahlungErstattungAbschlusszahlung")).toDouble();
}

} // namespace taxfixture
