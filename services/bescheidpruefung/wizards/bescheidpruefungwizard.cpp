#include "bescheidpruefungwizard.h"
#include "kcore20/projektindex.h"
#include "kcore20/rsoptionsdict.h"
#include "kcore20/rsoptionsglobal.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include <QFile>

namespace QOR {
bool BescheidpruefungWizard::checkBescheidDownload(QorServices::BesitzerType owner)
{
    // A sample case has no notice at the tax office.
    if (rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("Musterfall"), QStringLiteral("FileProperties"))) {
        rs_logInfo(QStringLiteral("Bescheidabruf: Musterfall, kein Abruf"));
        return false;
    }
    // Notices are retrieved from the ELSTER inbox, one file per owner.
    const QString name = QStringLiteral("bescheid_%1.xml").arg(int(owner));
    const QString path = QorPlatformApi::Folders::confined(QorPlatformApi::Folders::elsterInbox(), name);
    const bool available = !path.isEmpty() && QFile::exists(path);
    rs_logInfo(QStringLiteral("Bescheidabruf für Besitzer %1: %2").arg(int(owner)).arg(available ? QStringLiteral("abgerufen")
                                                                                                 : QStringLiteral("kein Bescheid")));
    return available;
}
} // namespace QOR
