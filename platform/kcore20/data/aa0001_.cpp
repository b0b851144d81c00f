#include "kcore20/data/aa0001_.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"

namespace {
const rsAddDatenBaseBuildList regAa0001(QStringLiteral("Aa0001_"), [] { return new Aa0001_; });
const rsAddDatenBaseBuildList regZmz0001(QStringLiteral("Zmz0001_"), [] { return new Zmz0001_; });
} // namespace

void Aa0001_::initVars()
{
    declare(QStringLiteral("aa1_Vorname"), DatenTyp::Text);
    declare(QStringLiteral("aa1_Name"), DatenTyp::Text);
    declare(QStringLiteral("aa1_Geburtsdatum"), DatenTyp::Datum);
    declare(QStringLiteral("aa1_Geschlecht"), DatenTyp::Zahl);
    declare(QStringLiteral("aa1_Familienstand"), DatenTyp::Zahl);
    declare(QStringLiteral("aa1_GleichGeschlechtlicheEhe"), DatenTyp::Bool);
    declare(QStringLiteral("aa1_Sterbedatum"), DatenTyp::Datum);
    // Contact, address and the association portal's numbers.
    for (const char* f : {"aa1_Anrede", "aa1_Titel", "aa1_Strasse_Zusammengesetzt", "aa1_Postleitzahl", "aa1_Wohnort",
                          "aa1_AuslandStrasse", "aa1_AuslandPostleitzahl", "aa1_AuslandWohnort",
                          "aa1_Land_ISO3166_ALPHA2", "aa1_Telefon", "aa1_eMail", "aa1_IdentifikationsnummerString",
                          "aa1_OVLWebPortalMandantennummer", "aa1_OVLWebPortalReferenzID"})
        declare(QLatin1String(f), DatenTyp::Text);
    declare(QStringLiteral("aa1_hatWohnsitzImAusland"), DatenTyp::Bool);
}

void Zmz0001_::initVars()
{
    declare(QStringLiteral("zmz1_Name"), DatenTyp::Text);
    declare(QStringLiteral("zmz1_Familienstand"), DatenTyp::Zahl);
}
