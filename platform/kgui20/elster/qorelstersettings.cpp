#include "kgui20/elster/qorelstersettings.h"
#include "kcore20/options/rsoptionsglobal.h"
#include <QRegularExpression>

namespace {
QString option(const char* key)
{
    return rsOptionsGlobal::getInstance()->getOptionString(QLatin1String(key), QStringLiteral("Elster"));
}
} // namespace

bool qorElsterSettings::isMitwirkenderFilled(bool trimmed)
{
    for (const char* key : {"MitwirkenderName", "MitwirkenderStrasse", "MitwirkenderPLZ", "MitwirkenderOrt"}) {
        const QString v = option(key);
        if (!(trimmed ? v.trimmed() : v).isEmpty())
            return true;
    }
    return false;
}

bool qorElsterSettings::isMitwirkenderValid()
{
    static const QRegularExpression plz(QStringLiteral("^\\d{5}$"));
    return !option("MitwirkenderName").trimmed().isEmpty() && !option("MitwirkenderOrt").trimmed().isEmpty()
           && plz.match(option("MitwirkenderPLZ").trimmed()).hasMatch();
}
