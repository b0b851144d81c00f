/*
 * Splits and joins street addresses, finds the federal state for a postcode and maps states to
 * names and back. The postcode lookup walks an ordered range table, and both name functions share
 * one table indexed by the state's enum value. The methods keep no state and work on their
 * arguments and constant tables.
 */
#include "kcore20/resources/address.h"
#include <QRegularExpression>

namespace QOR {

namespace {

// Both ends belong to the range. Postcodes are stored as numbers, so those with a leading zero
// appear with four digits.
struct PlzRange
{
    int from;
    int to;
    BundeslandType land;
};

// Postcode ranges; a later, narrower range overrides an earlier one (the exceptions where a
// postal region crosses a state border come after their region).
const PlzRange plzRanges[] = {
    {1001, 1936, SACHSEN}, {1937, 1998, BRANDENBURG}, {2000, 2999, SACHSEN}, {3000, 3253, BRANDENBURG},
    {4000, 4579, SACHSEN}, {4580, 4639, THUERINGEN}, {4640, 4889, SACHSEN}, {4890, 4938, BRANDENBURG},
    {6000, 6928, SACHSENANHALT}, {6500, 6578, THUERINGEN}, {7000, 7999, THUERINGEN}, {8000, 9999, SACHSEN},
    {10000, 14199, BERLIN}, {14300, 14999, BRANDENBURG}, {15000, 16949, BRANDENBURG},
    {17000, 19417, MECKLENBURGVORPOMMERN}, {17258, 17291, BRANDENBURG}, {19300, 19357, BRANDENBURG},
    {20000, 21149, HAMBURG}, {21200, 21789, NIEDERSACHSEN}, {21450, 21529, SCHLESWIGHOLSTEIN},
    {22000, 22769, HAMBURG}, {22800, 25999, SCHLESWIGHOLSTEIN}, {26000, 27499, NIEDERSACHSEN},
    {27500, 27580, BREMEN}, {27581, 27999, NIEDERSACHSEN}, {28000, 28779, BREMEN}, {28780, 29999, NIEDERSACHSEN},
    {30000, 31999, NIEDERSACHSEN}, {32000, 33829, NORDRHEINWESTFALEN}, {34000, 34399, HESSEN},
    {34400, 34439, NORDRHEINWESTFALEN}, {34440, 36399, HESSEN}, {36400, 36469, THUERINGEN},
    {37000, 37199, NIEDERSACHSEN}, {37200, 37299, HESSEN}, {37300, 37359, THUERINGEN},
    {37400, 37699, NIEDERSACHSEN}, {37700, 37799, NORDRHEINWESTFALEN}, {38000, 38799, NIEDERSACHSEN},
    {38800, 39999, SACHSENANHALT}, {40000, 48499, NORDRHEINWESTFALEN}, {48500, 49999, NIEDERSACHSEN},
    {50000, 53999, NORDRHEINWESTFALEN}, {53400, 53579, RHEINLANDPFALZ}, {54000, 56999, RHEINLANDPFALZ},
    {57000, 57999, NORDRHEINWESTFALEN}, {57500, 57648, RHEINLANDPFALZ}, {58000, 59999, NORDRHEINWESTFALEN},
    {60000, 63699, HESSEN}, {63700, 63999, BAYERN}, {64000, 65999, HESSEN}, {65550, 65582, RHEINLANDPFALZ},
    {66000, 66999, SAARLAND}, {66470, 66509, RHEINLANDPFALZ}, {66840, 66999, RHEINLANDPFALZ},
    {67000, 67999, RHEINLANDPFALZ}, {68000, 68549, BADENWUERTTEMBERG}, {68500, 68649, HESSEN},
    {68650, 69999, BADENWUERTTEMBERG}, {69500, 69518, HESSEN}, {70000, 79999, BADENWUERTTEMBERG},
    {80000, 87999, BAYERN}, {88000, 88999, BADENWUERTTEMBERG}, {88100, 88179, BAYERN},
    {89000, 89999, BADENWUERTTEMBERG}, {89200, 89449, BAYERN}, {90000, 97999, BAYERN},
    {97850, 97999, BADENWUERTTEMBERG}, {98000, 99999, THUERINGEN},
};

struct LandName
{
    const char* name;
    const char* shortName;
};

// The order must follow BundeslandType, because the state's value minus one is the index.
// Inserting or moving a row without the enum would give states wrong names.
const LandName landNames[] = {
    {"Schleswig-Holstein", "SH"}, {"Hamburg", "HH"}, {"Niedersachsen", "NI"}, {"Bremen", "HB"},
    {"Nordrhein-Westfalen", "NW"}, {"Hessen", "HE"}, {"Rheinland-Pfalz", "RP"}, {"Baden-Württemberg", "BW"},
    {"Bayern", "BY"}, {"Saarland", "SL"}, {"Berlin", "BE"}, {"Brandenburg", "BB"},
    {"Mecklenburg-Vorpommern", "MV"}, {"Sachsen", "SN"}, {"Sachsen-Anhalt", "ST"}, {"Thüringen", "TH"},
};

} // namespace

void Address::splitFullStreet(const QString& full, QString& strasse, QString& hausnummer, QString& zusatz,
                              QString& rest)
{
    // The first part is greedy and must end in a character that is neither blank nor digit. So
    // "Straße des 17. Juni 135" splits at the last number, and 135 stays whole. "Hauptstr. 12 B,
    // Hinterhaus" gives "Hauptstr.", "12", "b" and "Hinterhaus".
    static const QRegularExpression form(
        QStringLiteral("^(.*[^\\s\\d])\\s*(\\d+)\\s*([A-Za-z])?\\s*(?:,\\s*(.*\\S))?\\s*$"));
    const QString text = full.simplified();
    const QRegularExpressionMatch m = form.match(text);
    // Text without a recognizable house number goes whole into the street. The other outputs are
    // cleared so that no values from an earlier call remain.
    if (!m.hasMatch()) {
        strasse = text;
        hausnummer.clear();
        zusatz.clear();
        rest.clear();
        return;
    }
    strasse = m.captured(1).trimmed();
    hausnummer = m.captured(2);
    zusatz = m.captured(3).toLower();
    rest = m.captured(4);
}

QString Address::mergeFullStreetNo(const QString& hausnummer, const QString& zusatz)
{
    return hausnummer.trimmed() + zusatz.trimmed();
}

// Joins the parts that splitFullStreet yields: "Hauptstr.", "12", "b" and "Hinterhaus" become
// "Hauptstr. 12b, Hinterhaus". Spacing and the case of the suffix can therefore differ from the
// text first entered.
QString Address::mergeFullStreet(const QString& strasse, const QString& hausnummer, const QString& zusatz,
                                 const QString& rest)
{
    QString s = strasse.trimmed();
    const QString nr = mergeFullStreetNo(hausnummer, zusatz);
    // A number without a street stands alone, with no leading blank.
    if (!nr.isEmpty())
        s = s.isEmpty() ? nr : s + QLatin1Char(' ') + nr;
    if (!rest.trimmed().isEmpty())
        s += QStringLiteral(", ") + rest.trimmed();
    return s;
}

// Writes bl only when a range matches; for malformed or unassigned postcodes the caller's value
// stays, so it should be initialized beforehand.
void Address::getOrtUndLandFromPlz(const QString& plz, QString& /*ort*/, BundeslandType& bl)
{
    const QString t = plz.trimmed();
    if (t.size() != 5)
        return;
    // Needed because toInt would also accept a sign: "+1234" has five characters and would pass as
    // 1234.
    for (const QChar c : t)
        if (!c.isDigit())
            return;
    // Drops a leading zero: "01067" becomes 1067 and falls into the range 1001 to 1936, Sachsen.
    const int n = t.toInt();
    bool found = false;
    BundeslandType land = KEINBUNDESLAND;
    // Runs to the end without stopping at a match, because the last matching range wins. 21465
    // first matches Niedersachsen (21200 to 21789), then Schleswig-Holstein (21450 to 21529),
    // which is the result. Leaving the loop early would lose such exceptions.
    for (const PlzRange& r : plzRanges)
        if (n >= r.from && n <= r.to) {
            land = r.land;
            found = true;
        }
    if (found)
        bl = land;
}

namespace global {
QString MapBundeslandTypeToBundeslandName(BundeslandType type, bool longName)
{
    // Keeps the index inside the table; a value outside the sixteen states gives an empty name.
    if (type < SCHLESWIGHOLSTEIN || type > THUERINGEN)
        return QString();
    const LandName& n = landNames[type - 1];
    return QString::fromUtf8(longName ? n.name : n.shortName);
}

// Searches either the long or the short names, not both: "BY" with longName set gives
// KEINBUNDESLAND. Case and surrounding blanks do not matter.
BundeslandType MapBundeslandNameToBundeslandType(const QString& name, bool longName)
{
    const QString wanted = name.trimmed();
    for (int t = SCHLESWIGHOLSTEIN; t <= THUERINGEN; ++t) {
        const LandName& n = landNames[t - 1];
        if (wanted.compare(QString::fromUtf8(longName ? n.name : n.shortName), Qt::CaseInsensitive) == 0)
            return BundeslandType(t);
    }
    return KEINBUNDESLAND;
}
} // namespace global

} // namespace QOR
