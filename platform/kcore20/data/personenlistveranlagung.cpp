// Assessment, marital and disability data of the person list, and the persons' properties.
#include "kcore20/data/personenlist.h"
#include "kcore20/resources/address.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/globalinst.h"
#include <QMetaProperty>

namespace {
// Asked anew at each call and not kept here, so the checks below work with the year the global
// object gives at that moment.
int taxYear() { return QOR::global::GetGlobal()->getVezavejahr_4(0); }

bool inTaxYear(const zDate& d)
{
    // The validity test comes first so that the year of an unset date is not compared.
    return d.isValid() && d.year() == taxYear();
}

// Codes outside 1 to 16 collapse into one marker: 16 stays 16, while 0 and 17 give KEINBUNDESLAND.
// The getters below pass 0 for a missing person and so get the same marker.
int landOrNone(int land) { return land >= 1 && land <= 16 ? land : QOR::KEINBUNDESLAND; }
} // namespace

Person::Person(const DatenBase* element, const ProjektIndex&)
{
    // Without an element nothing is read and the members keep their initial values.
    if (!element)
        return;
    // The element's name decides the field prefix: names starting with "Ki" read ki1_ fields,
    // "Aa0006_" reads aa6_ fields, and other names fall through to aa1_.
    const bool child = element->name().startsWith(QLatin1String("Ki"));
    const QString prefix = child ? QStringLiteral("ki1_")
                                 : (element->name() == QLatin1String("Aa0006_") ? QStringLiteral("aa6_")
                                                                                 : QStringLiteral("aa1_"));
    vorname = element->getValue(prefix + QStringLiteral("Vorname")).getText();
    // A child's surname key is built from the prefix; the others go through
    // PersonenList::fieldName, with person index 1 for aa6_ and 0 for aa1_.
    nachname = element->getValue(child ? prefix + QStringLiteral("Nachname")
                                       : PersonenList::fieldName(prefix == QLatin1String("aa6_") ? 1 : 0,
                                                                 QStringLiteral("Nachname")))
                   .getText();
    geburtsdatum = element->getValue(prefix + QStringLiteral("Geburtsdatum")).toDate();
    bundesland = element->getValue(prefix + QStringLiteral("Bundesland")).toInt();
    geschlecht = element->getValue(prefix + QStringLiteral("Geschlecht")).toInt();
    idNummer = element->getValue(prefix + QStringLiteral("Identifikationsnummer")).getText();
    finanzamtBundesland = element->getValue(prefix + QStringLiteral("FinanzamtBundesland")).toInt();
    gradBehinderung = element->getValue(prefix + QStringLiteral("GradBehinderung")).toInt();
    behinderungsmerkmale = element->getValue(prefix + QStringLiteral("Behinderungsmerkmale")).toInt();
    verwitwetSeit = element->getValue(prefix + QStringLiteral("VerwitwetSeit")).toDate();
}

QVariant Person::property(const QString& name) const
{
    // An unknown name gives index -1 and so an invalid QVariant instead of a read.
    const int i = staticMetaObject.indexOfProperty(name.toLatin1().constData());
    return i < 0 ? QVariant() : staticMetaObject.property(i).readOnGadget(this);
}

// A null element resets these fields to 0, false or a default date, so values of an earlier
// element cannot linger. m_familienstand is not set here.
void PersonenList::readVeranlagungsDaten(const DatenBase* e)
{
    m_veranlagungsart = e ? e->getValue(QStringLiteral("aa1_Veranlagungsart")).toInt() : 0;
    m_verheiratetSeit = e ? e->getValue(QStringLiteral("aa1_VerheiratetSeit")).toDate() : zDate();
    m_befristet = e && e->getValue(QStringLiteral("aa1_BefristetVerheiratet")).toBool();
    m_getrenntVorher = e && e->getValue(QStringLiteral("aa1_dauerndGetrenntVorher")).toBool();
    m_getrenntSeit = e ? e->getValue(QStringLiteral("aa1_dauerndGetrenntSeit")).toDate() : zDate();
    m_wiederVerheiratet = e && e->getValue(QStringLiteral("_aa1_EhefrauWiederVerheiratet")).toBool();
}

// Returns the bits of mask that are allowed, or 0 if there are none. With familienstand 1, a
// marriage on 1 June 2012 and no separation or remarriage, the mask BESONDEREVERANLAGUNG comes
// back unchanged for tax year 2012 and as 0 for 2013.
int PersonenList::DarfVeranlagung(int mask, int familienstand, const zDate& verheiratetSeit, bool getrenntVorher,
                                  const zDate& getrenntSeit, bool ehefrauWiederVerheiratet)
{
    const int year = taxYear();
    const zDate lastDay(year, 12, 31);
    // The comparison with this day is strict: a separation since 1 January still permits the joint
    // types, one since 31 December of the year before does not.
    const zDate firstDay(year, 1, 1);
    // Joint types need a marriage that existed in the tax year without a separation for all of it;
    // a marriage after which the wife remarried within the year does not count.
    const bool joint = (familienstand == 1 || familienstand == 5)
                       && (!verheiratetSeit.isValid() || verheiratetSeit <= lastDay) && !getrenntVorher
                       && !(getrenntSeit.isValid() && getrenntSeit < firstDay) && !ehefrauWiederVerheiratet;
    int allowed = joint ? (ZUSAMMENVERANLAGUNG | GETRENNTEVERANLAGUNG) : GRUNDVERANLAGUNG;
    // The special assessment in the year of marriage ended with the tax year 2012.
    if (joint && year <= 2012 && verheiratetSeit.isValid() && verheiratetSeit.year() == year)
        allowed |= BESONDEREVERANLAGUNG;
    return allowed & mask;
}

// zusammenveranlagungMoeglich decides only if mask holds the joint or the special type and the
// residence is abroad; otherwise the answer is true.
bool PersonenList::DarfVeranlagungFrauImAusland(int mask, bool wohnsitzImAusland, bool zusammenveranlagungMoeglich)
{
    if (!(mask & (ZUSAMMENVERANLAGUNG | BESONDEREVERANLAGUNG)) || !wohnsitzImAusland)
        return true;
    return zusammenveranlagungMoeglich;
}

// A code with several bits passes as soon as one of them is allowed. readVeranlagungsDaten has to
// run first, as it fills the dates and flags used here.
bool PersonenList::DarfRechnungVeranlagung(int code) const
{
    return DarfVeranlagung(code, m_familienstand, m_verheiratetSeit, m_getrenntVorher, m_getrenntSeit,
                           m_wiederVerheiratet)
           != 0;
}

int PersonenList::getBundesland(int index) const
{
    const Person* p = getPerson(index);
    return landOrNone(p ? p->bundesland : 0);
}

int PersonenList::getFinanzamtbundesland(int index) const
{
    const Person* p = getPerson(index);
    return landOrNone(p ? p->finanzamtBundesland : 0);
}

bool PersonenList::getVerwitwetImVezavejahr(int index) const
{
    const Person* p = getPerson(index);
    if (!p || !(m_familienstand == 2 || m_familienstand == 9))
        return false;
    // A valid reference date replaces the tax year: with a reference in 2014, a person widowed in
    // 2014 gives true even for tax year 2015. An unset widowed date gives false on both paths.
    if (m_verwitwetRef.isValid())
        return p->verwitwetSeit.isValid() && p->verwitwetSeit.year() == m_verwitwetRef.year();
    return inTaxYear(p->verwitwetSeit);
}
