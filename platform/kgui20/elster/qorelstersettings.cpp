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

namespace {
ElsterAPI::Person elsterSettingsPerson(const char* prefix, bool trimmed)
{
    auto get = [prefix, trimmed](const char* field) {
        const QString v = option((QByteArray(prefix) + field).constData());
        return trimmed ? v.trimmed() : v;
    };
    return ElsterAPI::Person(get("Name"), get("Strasse"), get("PLZ"), get("Ort"));
}
} // namespace

ElsterAPI::Person qorElsterSettings::getMitwirkenden(QorServices::BesitzerType, bool, bool trimmed)
{
    return elsterSettingsPerson("Mitwirkender", trimmed);
}

ElsterAPI::Person qorElsterSettings::getEmpfangsbevollmaechtigten(QorServices::BesitzerType)
{
    return elsterSettingsPerson("Empfangsbevollmaechtigter", true);
}
