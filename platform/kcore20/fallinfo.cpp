#include "fallinfo.h"
#include "dateifabrik.h"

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
