#include "kcore20/forms/formchecks.h"
#include "kbae20/ad0031_.h"
#include "kcore20/bookings/qorvalidate.h"
#include "kcore20/resources/address.h"
#include <QRegularExpression>

namespace Forms {
namespace Checks {

namespace {
QString digitsOf(const QString& value, bool* onlyDigits)
{
    QString out;
    bool clean = true;
    for (QChar c : value) {
        if (c.isDigit())
            out += c;
        else if (!c.isSpace() && c != QLatin1Char('/'))
            clean = false;
    }
    if (onlyDigits)
        *onlyDigits = clean;
    return out;
}

// The tax-number forms of the federal states (1-16): digits and the fixed first digit ("" none).
struct LandFormat
{
    int digits;
    const char* first;
    const char* name;
    const char* pattern;
};
const LandFormat kLaender[] = {
    {10, "", "Baden-Württemberg", "FFBBB/UUUUP"},        {11, "", "Bayern", "FFF/BBB/UUUUP"},
    {10, "", "Berlin", "FF/BBB/UUUUP"},                  {11, "0", "Brandenburg", "0FF/BBB/UUUUP"},
    {10, "", "Bremen", "FF BBB UUUUP"},                  {10, "", "Hamburg", "FF/BBB/UUUUP"},
    {11, "0", "Hessen", "0FF BBB UUUUP"},                {11, "0", "Mecklenburg-Vorpommern", "0FF/BBB/UUUUP"},
    {10, "", "Niedersachsen", "FF/BBB/UUUUP"},           {11, "", "Nordrhein-Westfalen", "FFF/BBBB/UUUP"},
    {10, "", "Rheinland-Pfalz", "FF/BBB/UUUUP"},         {11, "0", "Saarland", "0FF/BBB/UUUUP"},
    {11, "2", "Sachsen", "2FF/BBB/UUUUP"},               {11, "1", "Sachsen-Anhalt", "1FF/BBB/UUUUP"},
    {10, "", "Schleswig-Holstein", "FF BBB UUUUP"},      {11, "1", "Thüringen", "1FF/BBB/UUUUP"},
};

bool fitsLand(const QString& digits, int land)
{
    const LandFormat& f = kLaender[land - 1];
    return digits.size() == f.digits && digits.startsWith(QLatin1String(f.first));
}
} // namespace

int steuerIdPruefziffer(const QString& firstTenDigits)
{
    int product = 10;
    for (int i = 0; i < 10 && i < firstTenDigits.size(); ++i) {
        int sum = (firstTenDigits.at(i).digitValue() + product) % 10;
        if (sum == 0)
            sum = 10;
        product = (sum * 2) % 11;
    }
    const int check = 11 - product;
    return check == 10 ? 0 : check;
}

QString steuerId(const QString& value)
{
    bool clean = false;
    const QString d = digitsOf(value, &clean);
    if (!clean || d.size() != 11)
        return QStringLiteral("Die Steuer-Identifikationsnummer hat genau 11 Ziffern.");
    if (d.at(0) == QLatin1Char('0'))
        return QStringLiteral("Eine Steuer-Identifikationsnummer beginnt nie mit 0.");
    int count[10] = {};
    for (int i = 0; i < 10; ++i)
        ++count[d.at(i).digitValue()];
    int repeated = -1;
    bool shape = true;
    for (int digit = 0; digit < 10; ++digit) {
        if (count[digit] >= 2) {
            shape = shape && repeated < 0 && count[digit] <= 3;
            repeated = digit;
        }
    }
    shape = shape && repeated >= 0;
    if (shape && count[repeated] == 3)
        for (int i = 0; i + 2 < 10; ++i)
            if (d.at(i).digitValue() == repeated && d.at(i + 1).digitValue() == repeated && d.at(i + 2).digitValue() == repeated)
                shape = false;
    if (!shape)
        return QStringLiteral("Die Ziffernfolge ist keine Steuer-Identifikationsnummer: in den ersten zehn Ziffern kommt genau "
                              "eine Ziffer zwei- oder dreimal vor, jede andere höchstens einmal.");
    if (steuerIdPruefziffer(d) != d.at(10).digitValue())
        return QStringLiteral("Die Prüfziffer der Steuer-Identifikationsnummer stimmt nicht. Bitte vergleichen Sie die Nummer mit dem "
                              "Schreiben des Bundeszentralamts für Steuern oder Ihrer Lohnsteuerbescheinigung.");
    return QString();
}

QString steuernummerElster(const QString& value, int bundesland)
{
    bool clean = false;
    const QString d = digitsOf(value, &clean);
    if (!clean)
        return QString();
    if (d.size() == 13) {
        const int land = Ad0031_::bundeslandOfFaNr(d.left(4));
        const bool fits = land != 0 && d.at(4) == QLatin1Char('0') && (bundesland < 1 || bundesland > 16 || land == bundesland);
        return fits ? d : QString();
    }
    if (bundesland < 1 || bundesland > 16 || !fitsLand(d, bundesland))
        return QString();
    QString fa;
    if (!QOR::global::GetFinanzamtBezirkUnterscheidungAusStNr(d, bundesland, fa))
        return QString();
    // The office's number, "0", then the district and the distinguishing number with its check digit.
    const QString rest = d.mid(d.size() == 10 ? 2 : 3);
    const QString out = fa + QLatin1Char('0') + rest;
    return out.size() == 13 ? out : QString();
}

QString bundeslandName(int bundesland)
{
    return bundesland >= 1 && bundesland <= 16 ? QString::fromUtf8(kLaender[bundesland - 1].name) : QString();
}

int bundeslandNummer(const QString& name)
{
    for (int i = 0; i < 16; ++i)
        if (name.compare(QString::fromUtf8(kLaender[i].name), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

int bundeslandAusPlz(const QString& plz)
{
    QString ort;
    QOR::BundeslandType land = QOR::KEINBUNDESLAND;
    QOR::Address::getOrtUndLandFromPlz(plz.trimmed(), ort, land);
    return bundeslandNummer(QOR::global::MapBundeslandTypeToBundeslandName(land, true));
}

QString steuernummer(const QString& value, int bundesland)
{
    bool clean = false;
    const QString d = digitsOf(value, &clean);
    if (!clean)
        return QStringLiteral("Eine Steuernummer besteht aus Ziffern (mit Schrägstrichen oder Leerzeichen dazwischen).");
    if (d.size() == 13) {
        const int land = Ad0031_::bundeslandOfFaNr(d.left(4));
        if (land == 0 || d.at(4) != QLatin1Char('0'))
            return QStringLiteral("Die 13-stellige Steuernummer beginnt mit der vierstelligen Nummer eines Finanzamts und einer 0 "
                                  "(etwa 9181 0 815 08150).");
        if (bundesland >= 1 && bundesland <= 16 && land != bundesland)
            return QStringLiteral("Die Steuernummer gehört zu einem Finanzamt in %1, nicht in %2.")
                .arg(QString::fromUtf8(kLaender[land - 1].name), QString::fromUtf8(kLaender[bundesland - 1].name));
        return QString();
    }
    if (bundesland >= 1 && bundesland <= 16) {
        if (fitsLand(d, bundesland))
            return QString();
        const LandFormat& f = kLaender[bundesland - 1];
        return QStringLiteral("Eine Steuernummer in %1 hat die Form %2 (%3 Ziffern) oder die 13-stellige Form für ELSTER.")
            .arg(QString::fromUtf8(f.name), QLatin1String(f.pattern))
            .arg(f.digits);
    }
    for (int land = 1; land <= 16; ++land)
        if (fitsLand(d, land))
            return QString();
    return QStringLiteral("Eine Steuernummer hat 10 oder 11 Ziffern in der Form ihres Bundeslands oder 13 Ziffern in der Form für ELSTER.");
}

QString postleitzahl(const QString& value)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{5}$"));
    const QString t = value.trimmed();
    if (!re.match(t).hasMatch() || t.startsWith(QLatin1String("00")))
        return QStringLiteral("Eine deutsche Postleitzahl hat fünf Ziffern (01001 bis 99998).");
    return QString();
}

QString iban(const QString& value)
{
    QString compact = value;
    compact.remove(QLatin1Char(' '));
    compact = compact.toUpper();
    if (!QOR_Validate::checkIBAN(compact))
        return QStringLiteral("Die IBAN ist nicht gültig: Länderkennzeichen, Prüfziffern oder Länge stimmen nicht. Bitte vergleichen "
                              "Sie sie mit Ihrem Kontoauszug.");
    if (compact.startsWith(QLatin1String("DE")) && compact.size() != 22)
        return QStringLiteral("Eine deutsche IBAN hat 22 Zeichen (DE und 20 Ziffern).");
    return QString();
}

QString bic(const QString& value)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z]{6}[A-Z0-9]{2}([A-Z0-9]{3})?$"));
    QString compact = value;
    compact.remove(QLatin1Char(' '));
    if (!re.match(compact.toUpper()).hasMatch())
        return QStringLiteral("Eine BIC hat 8 oder 11 Zeichen: vier Buchstaben der Bank, zwei des Landes, zwei Zeichen des Orts "
                              "und gegebenenfalls drei der Filiale.");
    return QString();
}

QString geburtsdatum(const zDate& value, const zDate& today)
{
    if (!value.isValid())
        return QString();
    if (today.isValid() && value > today)
        return QStringLiteral("Das Geburtsdatum liegt in der Zukunft.");
    if (value.year() < 1900)
        return QStringLiteral("Das Geburtsdatum liegt vor 1900.");
    return QString();
}

QString imJahr(const zDate& value, int year)
{
    if (!value.isValid() || value.year() == year)
        return QString();
    return QStringLiteral("Das Datum liegt nicht im Jahr %1.").arg(year);
}

} // namespace Checks
} // namespace Forms
