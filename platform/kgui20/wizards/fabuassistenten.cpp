#include "kgui20/wizards/fabuassistenten.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include "qorplatformapi512/rslog.h"

namespace {
const rsAddDatenBaseBuildList regDue(QStringLiteral("FabuDueassiDialog_"), [] { return new FabuDueassiDialog_; });
int g_takeovers = 0;
QString g_lastSource;
} // namespace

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

