#include "aa0006_.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include <QStringList>

namespace {
const rsAddDatenBaseBuildList reg("Aa0006_", [] { return new Aa0006_; });
}

QStringList Aa::addressFields()
{
    return {QStringLiteral("Strasse"), QStringLiteral("Hausnummer"), QStringLiteral("PLZ"), QStringLiteral("Ort")};
}

void Aa0006_::initVars()
{
    for (const QString& f : {QStringLiteral("Vorname"), QStringLiteral("Strasse"),
                             QStringLiteral("Hausnummer"), QStringLiteral("PLZ"), QStringLiteral("Ort")})
        declare(QStringLiteral("aa6_") + f, DatenTyp::Text);
    declare(QStringLiteral("aa6_Geburtsdatum"), DatenTyp::Datum);
    declare(QStringLiteral("aa6_Bundesland"), DatenTyp::Zahl);
    declare(QStringLiteral("aa6_Sterbedatum"), DatenTyp::Datum);
    for (const char* f : {"aa6_Anrede", "aa6_Titel", "aa6_abweichenderFName", "aa6_IdentifikationsnummerString"})
        declare(QLatin1String(f), DatenTyp::Text);
}

void Aa0006_::adressOfStpfl()
{
    DatenBase* stpfl = root()->GetDB(QStringLiteral("Aa_[M]\\Aa0001_"), true, false, true);
    if (!stpfl)
        return;
    for (const QString& f : Aa::addressFields())
        setValue(QStringLiteral("aa6_") + f, stpfl->getValue(QStringLiteral("aa1_") + f));
}
