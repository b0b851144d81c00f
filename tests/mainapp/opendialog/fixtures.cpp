#include "fixtures.h"
#include "kcore20/options/rsoptionsglobal.h"
#include <QDateTime>

namespace opendialogtest {

void setCloudActive(bool on)
{
    rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("UseCloudFiles"), QStringLiteral("Private"), on ? 1 : 0);
}

qorDateiXmlEntry entry(const QString& path, PROGRAM_MODE mode, int cloudId, const QString& account, const QString& display)
{
    if (cloudId > 0)
        return qorDateiXmlEntry::cloudEntry(cloudId, account, display.isEmpty() ? path : display, mode,
                                            QDateTime::currentDateTime());
    return qorDateiXmlEntry(path, mode, QDateTime::currentDateTime());
}

} // namespace opendialogtest
