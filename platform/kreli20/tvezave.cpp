#include "tvezave.h"
#include "vezaveberechnungstatic.h"
#include "kcore20/eurotype.h"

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

int TVezave::SonderausgabenVerbleibenderVorwegabzug(double& hoechstbetrag, double& kuerzung, double& genutzt,
                                                    double& verbleibend) const
{
    hoechstbetrag = get(QStringLiteral("Vorwegabzug")).toDouble();
    kuerzung = get(QStringLiteral("VorwegabzugKuerzung")).toDouble();
    genutzt = get(QStringLiteral("VorwegabzugGenutzt")).toDouble();
    verbleibend = qMax(0.0, hoechstbetrag - kuerzung - genutzt);
    return verbleibend > 0.005 ? 1 : 0;
}
