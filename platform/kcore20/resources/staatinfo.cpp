/*
 * Answers country lookups from a constant table that is turned into a hash on the first call. The
 * code is normalised before the search, and the result is a value of its own that carries the
 * normalised code, not the caller's spelling.
 */
#include "kcore20/resources/staatinfo.h"
#include <QHash>

namespace {
struct Staat
{
    const char* kuerzel;
    const char* name;
};
// Codes must be written in upper case here, because the lookup converts its argument to upper case
// and then compares exactly.
const Staat kStaaten[] = {
    {"AD", "Andorra"}, {"AE", "Vereinigte Arabische Emirate"}, {"AL", "Albanien"}, {"AT", "Österreich"},
    {"AU", "Australien"}, {"BA", "Bosnien und Herzegowina"}, {"BE", "Belgien"}, {"BG", "Bulgarien"},
    {"BR", "Brasilien"}, {"BY", "Belarus"}, {"CA", "Kanada"}, {"CH", "Schweiz"}, {"CN", "China"},
    {"CY", "Zypern"}, {"CZ", "Tschechien"}, {"DE", "Deutschland"}, {"DK", "Dänemark"}, {"EE", "Estland"},
    {"ES", "Spanien"}, {"FI", "Finnland"}, {"FR", "Frankreich"}, {"GB", "Vereinigtes Königreich"},
    {"GR", "Griechenland"}, {"HR", "Kroatien"}, {"HU", "Ungarn"}, {"IE", "Irland"}, {"IL", "Israel"},
    {"IN", "Indien"}, {"IS", "Island"}, {"IT", "Italien"}, {"JP", "Japan"}, {"LI", "Liechtenstein"},
    {"LT", "Litauen"}, {"LU", "Luxemburg"}, {"LV", "Lettland"}, {"MA", "Marokko"}, {"MC", "Monaco"},
    {"MD", "Moldau"}, {"ME", "Montenegro"}, {"MK", "Nordmazedonien"}, {"MT", "Malta"}, {"NL", "Niederlande"},
    {"NO", "Norwegen"}, {"PL", "Polen"}, {"PT", "Portugal"}, {"RO", "Rumänien"}, {"RS", "Serbien"},
    {"RS_KM", "Kosovo"}, {"RU", "Russische Föderation"}, {"SE", "Schweden"}, {"SI", "Slowenien"},
    {"SK", "Slowakei"}, {"SM", "San Marino"}, {"TN", "Tunesien"}, {"TR", "Türkei"}, {"UA", "Ukraine"},
    {"US", "Vereinigte Staaten"}, {"VA", "Vatikanstadt"}, {"ZA", "Südafrika"},
};
} // namespace

rsStaatInfo rsStaatInfoList::GetStaatInfoFromKuerzel(const QString& kuerzel)
{
    static const QHash<QString, QString> staaten = [] {
        QHash<QString, QString> h;
        // The codes are plain ASCII, but names such as "Österreich" are not and need the UTF-8
        // conversion; this file must therefore stay saved as UTF-8.
        for (const Staat& s : kStaaten)
            h.insert(QLatin1String(s.kuerzel), QString::fromUtf8(s.name));
        return h;
    }();
    // " rs_km " becomes "RS_KM" and finds Kosovo; an empty code matches no entry and gives the
    // empty result.
    const QString key = kuerzel.trimmed().toUpper();
    const auto it = staaten.constFind(key);
    return it == staaten.constEnd() ? rsStaatInfo() : rsStaatInfo(key, it.value());
}
