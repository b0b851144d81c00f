#include "ad0031_.h"
#include "kcore20/rsadddatenbasebuildlist.h"
#include <QHash>
#include <QRegularExpression>

namespace {
const rsAddDatenBaseBuildList reg("Ad0031_", [] { return new Ad0031_; });
}

void Ad0031_::initVars()
{
    declare(QLatin1String(StNr), DatenTyp::Text);
    declare(QLatin1String(FaNr), DatenTyp::Text);
    declare(QLatin1String(Bundesland), DatenTyp::Zahl);
    // Tax numbers and offices as the personal data show them: own numbers of each person, or one
    // number of both.
    for (const char* f : {"ad31_Vezavenummer.Mann", "ad31_Vezavenummer.Frau", "ad31_Vezavenummer.Beide",
                          "ad31_Finanzamt.Mann", "ad31_Finanzamt.Frau", "ad31_Finanzamt.Beide"})
        declare(QLatin1String(f), DatenTyp::Text);
}

int Ad0031_::bundeslandOfFaNr(const QString& faNr)
{
    if (faNr.size() != 4)
        return 0;
    // States in alphabetical order 1-16; the first digits of the tax-office number name them.
    if (faNr.startsWith('9'))
        return 2;   // Bayern
    if (faNr.startsWith('5'))
        return 10;  // Nordrhein-Westfalen
    static const QHash<QString, int> byPrefix{{"28", 1}, {"11", 3}, {"30", 4}, {"24", 5}, {"22", 6}, {"26", 7},
                                              {"40", 8}, {"23", 9}, {"27", 11}, {"10", 12}, {"32", 13}, {"31", 14},
                                              {"21", 15}, {"41", 16}};
    return byPrefix.value(faNr.left(2), 0);
}

void Ad0031_::updateFromStNrFaNr()
{
    QString digits = getStNr();
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    QString fa = getValue(QLatin1String(FaNr)).getText();
    if (fa.isEmpty() && digits.size() == 13)
        setValue(QLatin1String(FaNr), DatenTyp(fa = digits.left(4)));
    if (getBundesland() == 0)
        if (const int land = bundeslandOfFaNr(fa))
            setValue(QLatin1String(Bundesland), DatenTyp(land));
}
