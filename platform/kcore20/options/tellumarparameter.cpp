#include "kcore20/options/tellumarparameter.h"
#include <QDir>
#include <QFileInfo>
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/globalinst.h"
#include <QRegularExpression>

TellumarParameter::TellumarParameter(const QStringList& arguments)
{
    static const QRegularExpression re(QStringLiteral("^(?:--|-|/)([A-Za-z][A-Za-z0-9_]*)(?:[=:](.*))?$"));
    // The first argument is the program itself. Switches stand before the file names: from the
    // first file name on, and after "--", every argument is a file name. An argument that names an
    // existing file is a file name wherever it stands, so a file called "-TEST=GUITEST.tl20" that a
    // wildcard put on the command line never starts anything.
    m_arguments = arguments.mid(1);
    bool files = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (!files && arg == QLatin1String("--")) {
            files = true;
            continue;
        }
        // Qt's own switches with their value ("-platform offscreen") are Qt's, not a case file.
        static const QStringList qtWithValue{QStringLiteral("-platform"), QStringLiteral("-platformtheme"),
                                             QStringLiteral("-platformpluginpath"), QStringLiteral("-plugin"),
                                             QStringLiteral("-style"), QStringLiteral("-stylesheet"),
                                             QStringLiteral("-display"), QStringLiteral("-geometry"),
                                             QStringLiteral("-session"), QStringLiteral("-qwindowgeometry"),
                                             QStringLiteral("-qwindowtitle"), QStringLiteral("-qwindowicon")};
        if (!files && qtWithValue.contains(arg) && i + 1 < arguments.size()) {
            ++i;
            continue;
        }
        const auto m = files || QFileInfo::exists(arg) ? QRegularExpressionMatch() : re.match(arg);
        if (!m.hasMatch()) {
            m_plain << arg;
            files = true;
            continue;
        }
        // A switch without a value has an empty, never a null, value.
        QString v = m.captured(2);
        if (v.isNull())
            v = QLatin1String("");
        m_switches.insert(m.captured(1).toUpper(), v);
    }
}

QString TellumarParameter::getTestMode() const
{
    if (!isTestMode())
        return QString();
    const QString v = value(QStringLiteral("TEST"));
    return v.isEmpty() ? QStringLiteral("TEST") : v;
}

bool TellumarParameter::isTestMode(const QString& name) const
{
    return isTestMode() && getTestMode().section(QLatin1Char('.'), 0, 0) == name;
}

QStringList TellumarParameter::getProjectList() const
{
    const QString root = getTestDataRootDir();
    QStringList list;
    for (const QString& a : m_plain) {
        if (a.isEmpty())
            continue;
        list << (root.isEmpty() || QFileInfo(a).isAbsolute() ? a : QDir(root).filePath(a));
    }
    return list;
}

QString TellumarParameter::autostart() const
{
    return has(QStringLiteral("AUTOSTART")) ? value(QStringLiteral("AUTOSTART")) : QString();
}

bool TellumarParameter::has(const QString& switchName) const { return m_switches.contains(switchName.toUpper()); }
QString TellumarParameter::value(const QString& switchName) const { return m_switches.value(switchName.toUpper()); }

namespace {
TellumarParameter& params()
{
    static TellumarParameter p;
    return p;
}
} // namespace

const TellumarParameter* rs_getConstTellumarParameterPtr() { return &params(); }
TellumarParameter* rs_getTellumarParameterPtr() { return &params(); }

void rs_initTellumarParameter(const QStringList& arguments)
{
    const TellumarParameter old = params();
    params() = TellumarParameter(arguments);
    params().setProgramType(old.getProgramType());
    params().setSubcode(old.get_subcode());
    params().setProgramModeFromTaxMode(old.getProgramModeFromTaxMode());
    params().setUXBMode(old.isUXBMode());
}

namespace QOR {
namespace global {
int program_is() { return rs_getConstTellumarParameterPtr()->getProgramType(); }
bool programIsFahrtenbuch() { return program_is() == 1; }
bool programIsBrokammVezave() { return rsOptionsGlobal::isProg(QStringLiteral("*_BKVEZAVE")); }
bool rs_isBusinessversion() { return GetGlobal()->isBusinessVersion(); }
bool programIsLarnovo() { return false; }
namespace {
int& wineOverride()
{
    static int w = -1;
    return w;
}
} // namespace
bool qor_isRunningOnWine()
{
    if (wineOverride() >= 0)
        return wineOverride() == 1;
    return qEnvironmentVariableIsSet("WINELOADER") || qEnvironmentVariableIsSet("WINEPREFIX");
}
void setRunningOnWine(bool on) { wineOverride() = on ? 1 : 0; }
} // namespace global
} // namespace QOR
TellumarParameter* TellumarParameter::getInstanz() { return rs_getTellumarParameterPtr(); }

namespace {
bool installed(const QString& key, QString& path)
{
    const QString p = rsOptionsGlobal::getInstance()->getOptionString(key, QStringLiteral("Programme"));
    if (p.isEmpty() || !QFileInfo(p).isFile() || !QFileInfo(p).isExecutable())
        return false;
    path = p;
    return true;
}
} // namespace
bool TellumarParameter::isEURInstalled(int year, QString& path) { return installed(QStringLiteral("EUR%1").arg(year), path); }
bool TellumarParameter::isProgramInstalled(int year, QString& path) { return installed(QStringLiteral("Tellumar%1").arg(year), path); }
