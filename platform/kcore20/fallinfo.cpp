#include "fallinfo.h"
#include "dateifabrik.h"
#include "projektindex.h"
#include "rsoptionsdict.h"
#include <QFileInfo>

rsProfile* rsProfileFactory::build(const QString& name, bool) { return new rsProfile(name); }

bool FallInfo::StoreIntoDictExt(const QString& path, rsProfile* profile)
{
    if (!profile)
        return false;
    const DateiFabrik::TellumarProjectInfo info(path, false);
    if (!info.valid())
        return false;
    const QVariantMap props = info.fileProperties();
    for (auto it = props.constBegin(); it != props.constEnd(); ++it)
        profile->setData(it.key(), it.value());
    const QString verifier = info.passwordVerifier();
    profile->setData(QStringLiteral("FallPasswort"), verifier);
    if (!verifier.isEmpty())
        profile->setData(QStringLiteral("FallPasswortschutz"), QStringLiteral("aktiviert"));
    return true;
}

bool FallInfo::StoreIntoDict(const QString& path, int, rsXMLOptionsDict* dict, const ProjektIndex& index)
{
    if (!dict)
        dict = index.fileProperties();
    const QString file = path.isEmpty() ? index.fileName() : path;
    if (!dict || file.isEmpty())
        return false;
    const QFileInfo fi(file);
    dict->setData(QStringLiteral("FallName"), fi.fileName());
    dict->setData(QStringLiteral("FallSpeicherort"), fi.absolutePath());
    return true;
}
