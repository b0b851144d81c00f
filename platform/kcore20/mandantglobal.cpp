#include "mandantglobal.h"
#include "rsoptionsglobal.h"
#include "qorplatformapi512/folders.h"
#include <QDir>

namespace {
const QString section = QStringLiteral("Mandant");
}

unsigned long MandantGlobal::GetMandantNr() const
{
    return rsOptionsGlobal::getInstance()->getOptionData(QStringLiteral("MandantNr"), section).toULongLong();
}

bool MandantGlobal::hasPasswort() const
{
    return rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("MandantPasswort"), section);
}

bool MandantGlobal::isMandatBeendet() const
{
    return rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("MandatBeendet"), section);
}

void MandantGlobal::setMandant(unsigned long nr, bool passwort, bool beendet)
{
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    o->updateOptionDataNotPersistent(QStringLiteral("MandantNr"), section, qulonglong(nr));
    o->updateOptionDataNotPersistent(QStringLiteral("MandantPasswort"), section, passwort);
    o->updateOptionDataNotPersistent(QStringLiteral("MandatBeendet"), section, beendet);
}

MandantGlobal* GetMandantGlobal(int)
{
    static MandantGlobal m;
    return &m;
}

QString MandantGlobal::GetMandantDir() const
{
    return rsOptionsGlobal::getInstance()->getOptionData(QStringLiteral("MandantDir"), section).toString();
}

QString MandantGlobal::GetMandantenDir() const
{
    const QString dir = rsOptionsGlobal::getInstance()->getOptionData(QStringLiteral("MandantenDir"), section).toString();
    return dir.isEmpty() ? QDir(QorPlatformApi::Folders::dataFolder()).filePath(QStringLiteral("Mandanten")) : dir;
}

void MandantGlobal::setMandantDirs(const QString& mandantDir, const QString& mandantenDir)
{
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    o->updateOptionDataNotPersistent(QStringLiteral("MandantDir"), section, mandantDir);
    o->updateOptionDataNotPersistent(QStringLiteral("MandantenDir"), section, mandantenDir);
}
