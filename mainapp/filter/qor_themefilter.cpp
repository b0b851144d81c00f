#include "qor_themefilter.h"
#include "kcore20/rsoptionsglobal.h"
#include "qorplatformapi512/rslog.h"

bool filterDlgPur(QWidget*, PROGRAM_MODE mode, bool& proceed, bool, bool)
{
    // The theme choice comes with the start center's filter pages; until then the case keeps
    // its filter and the caller goes on.
    rs_logInfo(QStringLiteral("Themenfilter für Modus %1: keine Auswahlseiten, Filter unverändert").arg(mode, 0, 16));
    proceed = true;
    return false;
}

bool filterDlg(QWidget* parent, bool& proceed, bool)
{
    // The interview sets its own filter: no question while it runs.
    proceed = false;
    if (rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("Lotse"), QString()))
        return true;
    return filterDlgPur(parent, QOR::Project::getCurrentModi(), proceed, false, false);
}
