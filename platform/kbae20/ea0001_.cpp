#include "ea0001_.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"

namespace {
const rsAddDatenBaseBuildList regEa0001("Ea0001_", [] { return new Ea0001_; });
const rsAddDatenBaseBuildList regSo0001("So0001_", [] { return new So0001_; });
} // namespace

QString Ea0001_::elementPath() { return QStringLiteral("Ea_[M]\\Ea0001_"); }
QString So0001_::elementPath() { return QStringLiteral("So_[M]\\So0001_"); }

void Ea0001_::initVars()
{
    declare(QStringLiteral("ea1_Arbeitgeber"), DatenTyp::Text);
    declare(QStringLiteral("ea1_Bruttoarbeitslohn"), DatenTyp::Euro);
    declare(QStringLiteral("ea1_Werbungskosten"), DatenTyp::Euro);
    declare(QStringLiteral("ea1_Lohnsteuer"), DatenTyp::Euro);
    declare(QStringLiteral("ea1_Solidaritaetszuschlag"), DatenTyp::Euro);
    declare(QStringLiteral("ea1_Kirchensteuer"), DatenTyp::Euro);
    declare(QStringLiteral("ea1_BeschaeftigtVon"), DatenTyp::Datum);
    declare(QStringLiteral("ea1_BeschaeftigtBis"), DatenTyp::Datum);
}

void So0001_::initVars()
{
    declare(QStringLiteral("so1_Vorsorgeaufwendungen"), DatenTyp::Euro);
    declare(QStringLiteral("so1_Kirchensteuer"), DatenTyp::Euro);
    declare(QStringLiteral("so1_Spenden"), DatenTyp::Euro);
    declare(QStringLiteral("so1_UebrigeVersicherungsbeitraege"), DatenTyp::Euro);
    declare(QStringLiteral("so1_Parteispenden"), DatenTyp::Euro);
}
