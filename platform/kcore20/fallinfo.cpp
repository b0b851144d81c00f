#include "fallinfo.h"
#include "dateifabrik.h"
#include "projektindex.h"
#include "rsoptionsdict.h"
#include <QFileInfo>
#include "personenlist.h"
#include "rsoptionsglobal.h"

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

void FallInfo::StorePersonsIntoDict(rsXMLOptionsDict* dict, const ProjektIndex& index)
{
    if (!dict)
        dict = index.fileProperties();
    PersonenList* pn = PN(index);
    if (!dict || !pn)
        return;
    const Person stpfl = pn->person(0);
    const Person spouse = pn->hasSpouse() ? pn->person(1) : Person();
    dict->setData(QStringLiteral("VezavepflichtigerVorname"), stpfl.vorname);
    dict->setData(QStringLiteral("VezavepflichtigerNachname"), stpfl.nachname);
    dict->setData(QStringLiteral("EhegatteVorname"), spouse.vorname);
    dict->setData(QStringLiteral("EhegatteNachname"), spouse.nachname);
}

void FallInfo::Clear(rsXMLOptionsDict* dict)
{
    if (!dict)
        dict = ProjektIndex::activeIndex().fileProperties();
    if (dict)
        dict->clear();
}

bool FallInfo::isMusterfall(rsXMLOptionsDict* dict)
{
    if (dict)
        return dict->getData(QStringLiteral("Musterfall")).toBool();
    return rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("Musterfall"), QStringLiteral("FileProperties"));
}

rsProfilesDict::~rsProfilesDict() { qDeleteAll(m_profiles); }

void rsProfilesDict::addProfile(rsProfile* profile)
{
    if (!profile)
        return;
    removeProfile(profile->name());
    m_profiles.insert(profile->name(), profile);
}

void rsProfilesDict::removeProfile(const QString& name) { delete m_profiles.take(name); }

rsProfilesDict* rsOptionsGlobal::getProfilesDict()
{
    static rsProfilesDict dict;
    return &dict;
}
