/*
 * Translates between program modes and start codes. The direction from mode to code has one fixed
 * answer, while the other reads a number or a short name.
 */
#include "kcore20/program/startcode.h"

QString rs_getStartcodeForProgrammmode(unsigned long) { return QStringLiteral("NOTAVAILABLE"); }

#include "kcore20/program/project.h"
#include <QHash>

unsigned long rs_getProgrammmodeForStartcode(const QString& code)
{
    const QString c = code.trimmed();
    bool ok = false;
    // The prefix is cut off before the hexadecimal conversion: "0x10" gives 16, and "10" gives 10.
    const unsigned long number = c.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? c.mid(2).toULong(&ok, 16)
                                                                                        : c.toULong(&ok, 10);
    // Numbers are returned as they are, without a check against the known modes. Other text falls
    // through to the name lookup, which ignores case.
    if (ok)
        return number;
    static const QHash<QString, unsigned long> names{
        {QStringLiteral("EST"), ProgramMode::EST},         {QStringLiteral("FREIBETRAG"), ProgramMode::FREIBETRAG},
        {QStringLiteral("VEZAVE"), ProgramMode::VEZAVE},   {QStringLiteral("GEF_ONLY"), ProgramMode::GEF_ONLY},
        {QStringLiteral("UST"), ProgramMode::UST},         {QStringLiteral("GST"), ProgramMode::GST},
        {QStringLiteral("EUE"), ProgramMode::EUE},         {QStringLiteral("FAHRTENBUCH"), ProgramMode::FAHRTENBUCH},
        {QStringLiteral("USTVA"), ProgramMode::USTVA},     {QStringLiteral("BRUTTONETTO"), ProgramMode::BRUTTONETTO}};
    return names.value(c.toUpper(), 0);
}
