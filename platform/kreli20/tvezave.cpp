#include "tvezave.h"
#include "vezaveberechnungstatic.h"
#include "kcore20/datenbase.h"
#include "kcore20/eurotype.h"
#include <algorithm>

TVezave::TVezave(int year) : m_year(year) {}

TVezave::~TVezave()
{
    for (TVezave*& v : MultiVezavePtr) {
        delete v;
        v = nullptr;
    }
}

Variable* TVezave::getVar(const QString& name, const QString&, bool create)
{
    Variable* v = find(name);
    if (!v && create)
        v = declare(name, DatenTyp::Leer);
    return v;
}

void TVezave::setVariante(int index, TVezave* variant)
{
    if (index < 0 || index >= VariantCount) {
        delete variant;
        return;
    }
    delete MultiVezavePtr[index];
    MultiVezavePtr[index] = variant;
}

void TVezave::Vezaveberechnung()
{
    if (const Variable* zvE = find(QStringLiteral("zvE"))) {
        const bool splitting = m_veranlagungsart == ZV;
        const qint64 income = static_cast<qint64>(zvE->value().toDouble());
        const qint64 est = QOR::VezaveberechnungStatic::einkommensteuer2020(income, splitting);
        set(QStringLiteral("ESt"), DatenTyp(EuroType::fromCent(est * 100)));
        set(QStringLiteral("SolZ"),
            DatenTyp(EuroType::fromCent(QOR::VezaveberechnungStatic::solidaritaetszuschlag2020Cent(est, splitting))));
    }
    for (TVezave* v : MultiVezavePtr)
        if (v)
            v->Vezaveberechnung();
}

namespace {
// Allowances of 2020 in cents (§ 9a Nr. 1a, § 10c EStG).
const qint64 kArbeitnehmerPauschbetrag = 100000;
const qint64 kSonderausgabenPauschbetrag = 3600;

qint64 centsAt(DatenBase* fall, const QString& path)
{
    const EuroType e = fall->value(path).toEuro();
    return e.isNull() ? 0 : e.getCent();
}
} // namespace

void TVezave::LeseFalldaten(DatenBase* fall)
{
    if (!fall)
        return;
    const qint64 brutto = centsAt(fall, QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn"));
    const qint64 wk = centsAt(fall, QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Werbungskosten"));
    // The allowance never makes wage income negative; higher real expenses may.
    const qint64 einkuenfte = brutto > 0 ? (wk > kArbeitnehmerPauschbetrag ? brutto - wk : std::max<qint64>(0, brutto - kArbeitnehmerPauschbetrag))
                                         : -wk;
    const qint64 sa = centsAt(fall, QStringLiteral("So_[M]\\So0001_\\so1_Vorsorgeaufwendungen"))
                      + centsAt(fall, QStringLiteral("So_[M]\\So0001_\\so1_Kirchensteuer"))
                      + centsAt(fall, QStringLiteral("So_[M]\\So0001_\\so1_Spenden"));
    const qint64 abzug = std::max(sa, kSonderausgabenPauschbetrag);
    const qint64 zvE = std::max<qint64>(0, einkuenfte - abzug);
    set(QStringLiteral("NichtselbstaendigeArbeit[0].Bruttoarbeitslohn"), DatenTyp(EuroType::fromCent(brutto)));
    set(QStringLiteral("NichtselbstaendigeArbeit[0].Einkuenfte"), DatenTyp(EuroType::fromCent(einkuenfte)));
    set(QStringLiteral("Sonderausgaben"), DatenTyp(EuroType::fromCent(abzug)));
    // Whole euros: the tariff drops the cents of the taxable income.
    set(QStringLiteral("zvE"), DatenTyp(EuroType::fromCent(zvE / 100 * 100)));
}

int TVezave::SonderausgabenVerbleibenderVorwegabzug(double& hoechstbetrag, double& kuerzung, double& genutzt,
                                                    double& verbleibend) const
{
    hoechstbetrag = get(QStringLiteral("Vorwegabzug")).toDouble();
    kuerzung = get(QStringLiteral("VorwegabzugKuerzung")).toDouble();
    genutzt = get(QStringLiteral("VorwegabzugGenutzt")).toDouble();
    verbleibend = qMax(0.0, hoechstbetrag - kuerzung - genutzt);
    return verbleibend > 0.005 ? 1 : 0;
}
