#include "kcore20/casefile/fallinfo.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsdict.h"
#include <QFileInfo>
#include <QXmlStreamReader>
#include "kcore20/data/personenlist.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/vezave.h"
#include "kcore20/text/zdate.h"

namespace {
template <typename Dict>
void storeEditTime(Dict* dict, const DateiFabrik::TellumarProjectInfo& info)
{
    if (!info.valid())
        return;
    dict->setData(QStringLiteral("FallGeaendertAmDatum"), info.getModifyDate().toString());
    dict->setData(QStringLiteral("FallGeaendertAmUhrzeit"), info.getModifyTime().toString(QStringLiteral("hh:mm")));
}

// The texts of the marital-status codes of the taxpayer's data.
QString familienstandText(int code)
{
    switch (code) {
    case 1: return QStringLiteral("verheiratet");
    case 2: return QStringLiteral("verwitwet nach Ehe");
    case 3: return QStringLiteral("geschiedene Ehe");
    case 4: return QStringLiteral("dauernd getrennte Ehepartner");
    case 5: return QStringLiteral("eingetragene Lebenspartnerschaft");
    case 6: return QStringLiteral("aufgehobene Lebenspartnerschaft");
    case 7: return QStringLiteral("dauernd getrennte Lebenspartner");
    case 9: return QStringLiteral("verwitwet nach Lebenspartnerschaft");
    default: return QStringLiteral("ledig");
    }
}
} // namespace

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
    storeEditTime(profile, info);
    // The persons as the header names them, where the stored properties do not.
    if (const DateiFabrik::TellumarProjectInfoProgramData* data = info.getProgramInfoPtr()) {
        const char* keys[2][2] = {{"VezavepflichtigerVorname", "VezavepflichtigerNachname"},
                                  {"EhegatteVorname", "EhegatteNachname"}};
        for (int i = 0; i < 2 && i < data->persons.size(); ++i) {
            if (profile->getString(QString::fromLatin1(keys[i][0])).isEmpty()
                && profile->getString(QString::fromLatin1(keys[i][1])).isEmpty()) {
                profile->setData(QString::fromLatin1(keys[i][0]), data->persons[i].vorname);
                profile->setData(QString::fromLatin1(keys[i][1]), data->persons[i].nachname);
            }
        }
    }
    const QString verifier = info.passwordVerifier();
    profile->setData(QStringLiteral("FallPasswort"), verifier);
    if (!verifier.isEmpty())
        profile->setData(QStringLiteral("FallPasswortschutz"), QStringLiteral("aktiviert"));
    return true;
}

bool FallInfo::StoreIntoDict(const QString& path, int kind, rsXMLOptionsDict* dict, const ProjektIndex& index)
{
    if (!dict)
        dict = index.fileProperties();
    if (kind == 1 && path.isEmpty()) {
        // Refresh what the case's data say about its persons.
        if (!dict)
            return false;
        StorePersonsIntoDict(dict, index);
        Vezave* v = index.vezave();
        DatenBase* stpfl = v ? v->GetDB(PersonenList::elementPath(0), true, false, true) : nullptr;
        DatenBase* spouse = v ? v->GetDB(PersonenList::elementPath(1), true, false, true) : nullptr;
        const zDate d1 = stpfl ? stpfl->getValue(QStringLiteral("aa1_Sterbedatum")).toDate() : zDate();
        const zDate d2 = spouse ? spouse->getValue(QStringLiteral("aa6_Sterbedatum")).toDate() : zDate();
        dict->setData(QStringLiteral("VezavepflichtigerSterbedatum"), d1.isValid() ? d1.toString() : QString());
        dict->setData(QStringLiteral("EhegatteSterbedatum"), d2.isValid() ? d2.toString() : QString());
        dict->setData(QStringLiteral("VezavepflichtigerFamilienstand"),
                      familienstandText(stpfl ? stpfl->getValue(QStringLiteral("aa1_Familienstand")).toInt() : 0));
        dict->setData(QStringLiteral("EhegatteExistiert"), spouse && !spouse->IstLeerAll() ? 1 : 0);
        const QString source = dict->getData(QStringLiteral("FallUrspruenglicherSpeicherort")).toString();
        const QString file = source.isEmpty() ? index.fileName() : source;
        if (!file.isEmpty() && QFileInfo(file).isFile())
            storeEditTime(dict, DateiFabrik::TellumarProjectInfo(file, false));
        return true;
    }
    const QString file = path.isEmpty() ? index.fileName() : path;
    if (!dict || file.isEmpty())
        return false;
    const QFileInfo fi(file);
    if (fi.isDir()) {
        // Only where the case lies: its name stays.
        dict->setData(QStringLiteral("FallSpeicherort"), fi.absoluteFilePath());
        return true;
    }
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

bool rsXMLOptionsDict::readXML(const QString& xml)
{
    QXmlStreamReader r(xml);
    QVariantMap values;
    if (!r.readNextStartElement())
        return false;
    while (r.readNextStartElement()) {
        const QString key = r.name().toString();
        values.insert(key, r.readElementText());
    }
    if (r.hasError())
        return false;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        setData(it.key(), it.value());
    return true;
}
