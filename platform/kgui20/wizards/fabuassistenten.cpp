#include "kgui20/wizards/fabuassistenten.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include "qorplatformapi512/rslog.h"

namespace {
const rsAddDatenBaseBuildList regXml(QStringLiteral("FabuXmlImportAssi_"), [] { return new FabuXmlImportAssi_; });
const rsAddDatenBaseBuildList regDue(QStringLiteral("FabuDueassiDialog_"), [] { return new FabuDueassiDialog_; });
int g_imports = 0;
int g_takeovers = 0;
QString g_lastSource;
} // namespace

bool FabuXmlImportAssi_::import(QString& message)
{
    ++g_imports;
    message = QStringLiteral("Aus dem mobilen Fahrtenbuch wurden keine Daten importiert.");
    return false;
}
int FabuXmlImportAssi_::importCount() { return g_imports; }

void FabuDueassiDialog_::initVars()
{
    declare(QStringLiteral("fdue_Modus"), DatenTyp::Zahl);
    declare(QStringLiteral("fdue_Dateiname"), DatenTyp::Text);
}

bool FabuDueassiDialog_::uebernahme(bool)
{
    ++g_takeovers;
    g_lastSource = getDateiname();
    rs_logInfo(QStringLiteral("Fahrtenbuch-Datenübernahme aus ") + g_lastSource);
    return true;
}
int FabuDueassiDialog_::uebernahmeCount() { return g_takeovers; }
QString FabuDueassiDialog_::lastSource() { return g_lastSource; }

