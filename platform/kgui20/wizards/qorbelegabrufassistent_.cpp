#include "kgui20/wizards/qorbelegabrufassistent_.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/elster/prt_.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"

bool qorBelegabrufAssistent_::isUpgradeNoetig()
{
    return !rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_VAST"));
}

QStringList qorBelegabrufAssistent_::supportedBelege()
{
    return {QStringLiteral("Lohnsteuerbescheinigung"), QStringLiteral("Rentenbezugsmitteilung"),
            QStringLiteral("Lohnersatzleistungen"), QStringLiteral("Kranken- und Pflegeversicherung"),
            QStringLiteral("Altersvorsorgebeiträge")};
}

QString qorBelegabrufAssistent_::notSupportedBelege()
{
    const Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    const Prt_* prt = v ? v->Prt() : nullptr;
    if (!prt)
        return QString();
    QStringList out;
    for (const QString& kind : prt->getLastVaStData().getBelegeList())
        if (!supportedBelege().contains(kind) && !out.contains(kind))
            out << kind;
    return out.join(QStringLiteral(", "));
}
