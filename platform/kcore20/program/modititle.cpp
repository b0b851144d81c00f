/*
 * Turns a program mode into its titles, tax year and icon name. The title and year functions look
 * the mode up in one table through find(), and the combined title is built from the short title
 * and the year function. The icon function has a table of its own, so a new mode needs an entry in
 * both. Unknown modes give empty titles, the program year and the default icon.
 */
#include "kcore20/program/modititle.h"
#include "kcore20/globalinst.h"

namespace QOR {
namespace global {

namespace {
// One row per mode. The strings are UTF-8 because of the umlauts, so they must be read with
// fromUtf8.
struct ModeTitle
{
    unsigned long mode;
    const char* pur;
    const char* document;
    bool annual;   // annual returns are for the year before the program's year
};

const ModeTitle kTitles[] = {
    {0x1, "Steuererklärung", "Steuererklärung", true},
    {0x2, "Lohnsteuer-Ermäßigung", "Lohnsteuer-Ermäßigung", false},
    {0x4, "Steuer", "Steuererklärung", true},
    {0x8, "Feststellungserklärung", "Feststellungserklärung", true},
    {0x80, "Umsatzsteuererklärung", "Umsatzsteuererklärung", true},
    {0x100, "Gewerbesteuererklärung", "Gewerbesteuererklärung", true},
    {0x200, "EÜR", "Einnahmen-Überschuss-Rechnung", false},
    {0x400, "Steuer-Planung", "Steuer-Planung", false},
    {0x2000, "Mandantenverwaltung", "Mandantenverwaltung", false},
    {0x4000, "Brutto-Netto-Rechner", "Brutto-Netto-Rechnung", false},
    {0x10000, "Steuer-Vorschau", "Steuer-Vorschau", false},
    {0x20000, "Umsatzsteuer-Voranmeldung", "Umsatzsteuer-Voranmeldung", false},
    {0x80000, "Zuzahlungsbefreiung", "Zuzahlungsbefreiung Krankenkasse", false},
    {0x100000, "Minijobs im Privathaushalt", "Minijobs im Privathaushalt", false},
    {0x2000000, "Mandantenverwaltung", "Mandantenverwaltung", false},
    {0x4000000, "Fahrtenbuch", "Fahrtenbuch", false},
};

// Compares the whole value, not single bits: a combined mask such as 0x3 finds nothing although
// 0x1 and 0x2 are both listed.
const ModeTitle* find(unsigned long mode)
{
    for (const ModeTitle& t : kTitles)
        if (t.mode == mode)
            return &t;
    return nullptr;
}
} // namespace

QString rs_modi2ModiTitle_pur(unsigned long mode)
{
    const ModeTitle* t = find(mode);
    return t ? QString::fromUtf8(t->pur) : QString();
}

QString rs_modi2ModiDocumentTitle(unsigned long mode)
{
    const ModeTitle* t = find(mode);
    return t ? QString::fromUtf8(t->document) : QString();
}

int rs_modi2ModiJahr(unsigned long mode)
{
    const ModeTitle* t = find(mode);
    // With a program year of 2020, mode 0x1 is annual and gives 2019, while 0x200 gives 2020. An
    // unknown mode counts as not annual.
    return GlobalInst::ProgramYear - (t && t->annual ? 1 : 0);
}

QString rs_modi2ModiTitle_Jahreszahl(unsigned long mode) { return QString::number(rs_modi2ModiJahr(mode)); }

QString rs_modi2ModiTitle(unsigned long mode)
{
    const QString pur = rs_modi2ModiTitle_pur(mode);
    // An unknown mode stays empty here; otherwise the result would be a blank followed by a bare
    // year.
    return pur.isEmpty() ? pur : pur + QLatin1Char(' ') + rs_modi2ModiTitle_Jahreszahl(mode);
}

} // namespace global
} // namespace QOR

namespace QOR {
namespace global {

QString rs_modi2ModiIcon(unsigned long mode, int small)
{
    static const struct
    {
        unsigned long mode;
        const char* icon;
    } icons[] = {{0x1, "VEZAVEN"}, {0x2, "LOHNERMAESSIGUNG"}, {0x4, "VEZAVEN"}, {0x8, "FESTSTELLUNG"},
                 {0x80, "UMSATZSTEUER"}, {0x100, "GEWERBESTEUER"}, {0x200, "EUER"}, {0x400, "PLANUNG"},
                 {0x2000, "MANDANTEN"}, {0x4000, "BRUTTONETTO"}, {0x10000, "VORSCHAU"}, {0x20000, "UST_VA"},
                 {0x80000, "ZUZAHLUNG"}, {0x100000, "MINIJOB"}, {0x2000000, "MANDANTEN"}, {0x4000000, "FAHRTENBUCH"}};
    // Stays in place when no row matches, so the caller always gets an icon name. Mode 0x80 with
    // small set gives "icon:UMSATZSTEUER_16".
    QString name = QStringLiteral("VEZAVEN");
    for (const auto& i : icons)
        if (i.mode == mode)
            name = QString::fromLatin1(i.icon);
    return QStringLiteral("icon:") + name + (small ? QStringLiteral("_16") : QString());
}

} // namespace global
} // namespace QOR
