#include "ad0031_.h"
#include "kcore20/resources/listresource.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTextStream>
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

namespace {
// The office-number prefix of each state (1-16 in alphabetical order).
const char* const kPraefix[] = {"28", "9", "11", "30", "24", "22", "26", "40", "23", "5", "27", "10", "32", "31", "21", "41"};

struct FaDaten
{
    QString name, strasse, plz, ort;
};

// "number;name;street;postcode;town" per line; "#" starts a comment line.
QHash<QString, FaDaten> ladeFinanzaemter()
{
    QHash<QString, FaDaten> out;
    for (const QStringList& p : rs_readListResource(QStringLiteral(":/rsc/finanzaemter.txt"), 5))
        out.insert(p.at(0), FaDaten{p.at(1), p.at(2), p.at(3), p.at(4)});
    return out;
}
} // namespace

bool QOR::global::GetFinanzamtBezirkUnterscheidungAusStNr(const QString& stnr, int bundesland, QString& faNr)
{
    QString digits = stnr;
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (digits.size() == 13) {
        faNr = digits.left(4);
        return true;
    }
    if (bundesland < 1 || bundesland > 16 || (digits.size() != 10 && digits.size() != 11))
        return false;
    const QString praefix = QLatin1String(kPraefix[bundesland - 1]);
    const QString amt = digits.left(digits.size() == 10 ? 2 : 3);
    faNr = praefix + amt.right(4 - praefix.size());
    return true;
}

bool Ad0031_::finanzamtAusListe(const QString& faNr, QString* name, QString* strasse, QString* plz, QString* ort)
{
    static const QHash<QString, FaDaten> aemter = ladeFinanzaemter();
    const auto it = aemter.constFind(faNr.trimmed());
    if (it == aemter.constEnd())
        return false;
    *name = it->name;
    *strasse = it->strasse;
    *plz = it->plz;
    *ort = it->ort;
    return true;
}

bool Ad0031_::getFADaten(const QString& faNr, int /*bundesland*/, int owner)
{
    static const QHash<QString, FaDaten> aemter = ladeFinanzaemter();
    const auto it = aemter.constFind(faNr.trimmed());
    if (it == aemter.constEnd())
        return false;
    const QString suffix = owner == 2 ? QStringLiteral(".Frau") : QString();
    setValue(QStringLiteral("ad31_FaName") + suffix, DatenTyp(it->name));
    setValue(QStringLiteral("ad31_FaStrasse") + suffix, DatenTyp(it->strasse));
    setValue(QStringLiteral("ad31_FaPLZ") + suffix, DatenTyp(it->plz));
    setValue(QStringLiteral("ad31_FaOrt") + suffix, DatenTyp(it->ort));
    if (owner == 2)
        setValue(QStringLiteral("ad31_FaNr.Frau"), DatenTyp(faNr.trimmed()));
    return true;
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
