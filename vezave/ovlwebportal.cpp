// The member record of the association portal: tag vocabulary, where each tag lives in the case,
// and the record read from the case or from one member of a portal answer.
#include "vezave/ovlwebportal.h"
#include "kbae20/aa0006_.h"
#include "kbae20/ad0020_.h"
#include "kbae20/ad0031_.h"
#include "kcore20/data/aa0001_.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/text/stringhelper.h"
#include "kcore20/data/variable.h"
#include "kcore20/data/vezave.h"
#include "qorplatformapi512/rslog.h"
#include <QDomElement>
#include <QDomNode>
#include <QRegularExpression>

const char* const OvlWebPortal::pfadStpfl = "Aa_[M]\\Aa0001_";
const char* const OvlWebPortal::pfadPartner = "Aa_[M]\\Aa0006_";
const char* const OvlWebPortal::pfadBank = "Ad_[M]\\Ad0020_";
const char* const OvlWebPortal::pfadStNr = "Ad_[M]\\Ad0031_";

namespace {
struct TagInfo
{
    const char* tag;
    const char* titel;
    const char* pfad;   // null: no place in the case
};

// The vocabulary in tag order.
const TagInfo kTags[] = {
    {OvlTag::Anrede, "Anrede des Mitgliedes", OvlWebPortal::pfadStpfl},
    {OvlTag::AnredeP, "Anrede des Partners", OvlWebPortal::pfadPartner},
    {OvlTag::BBIC, "BIC", OvlWebPortal::pfadBank},
    {OvlTag::BBLZ, "BLZ", nullptr},
    {OvlTag::BIBAN, "IBAN", OvlWebPortal::pfadBank},
    {OvlTag::BInh, "Inhaber der Bankverbindung", OvlWebPortal::pfadBank},
    {OvlTag::BInst, "Bank", OvlWebPortal::pfadBank},
    {OvlTag::BKto, "Kontonummer", nullptr},
    {OvlTag::BMG, "BMG", nullptr},
    {OvlTag::EMail, "E-Mail", OvlWebPortal::pfadStpfl},
    {OvlTag::FAmt, "Finanzamt", OvlWebPortal::pfadStNr},
    {OvlTag::Geb, "Geburtsdatum des Mitgliedes", OvlWebPortal::pfadStpfl},
    {OvlTag::GebP, "Geburtsdatum des Partners", OvlWebPortal::pfadPartner},
    {OvlTag::Land, "Land", OvlWebPortal::pfadStpfl},
    {OvlTag::MGNr, "MG-Nr.", OvlWebPortal::pfadStpfl},
    {OvlTag::NName, "Name des Mitgliedes", OvlWebPortal::pfadStpfl},
    {OvlTag::NNameP, "Name des Partners", OvlWebPortal::pfadPartner},
    {OvlTag::Ort, "Wohnort", OvlWebPortal::pfadStpfl},
    {OvlTag::PLZ, "Postleitzahl", OvlWebPortal::pfadStpfl},
    {OvlTag::RNr, "Referenz-Nr.", OvlWebPortal::pfadStpfl},
    {OvlTag::StID, "Steuer-ID", OvlWebPortal::pfadStpfl},
    {OvlTag::StIDP, "Steuer-ID des Partners", OvlWebPortal::pfadPartner},
    {OvlTag::StNr, "Steuernummer", OvlWebPortal::pfadStNr},
    {OvlTag::StNrP, "Steuernummer des Partners", OvlWebPortal::pfadStNr},
    {OvlTag::Str, "Straße", OvlWebPortal::pfadStpfl},
    {OvlTag::Tel, "Telefon privat", OvlWebPortal::pfadStpfl},
    {OvlTag::Titel, "Titel des Mitgliedes", OvlWebPortal::pfadStpfl},
    {OvlTag::TitelP, "Titel des Partners", OvlWebPortal::pfadPartner},
    {OvlTag::VName, "Vorname des Mitgliedes", OvlWebPortal::pfadStpfl},
    {OvlTag::VNameP, "Vorname des Partners", OvlWebPortal::pfadPartner},
    {OvlTag::VV, "Vermietung/Verpachtung", nullptr},
};

// The elements' own classes declare the fields read here; an element of another class would
// silently lack them.
bool eigeneKlasse(DatenBase* e, const QString& pfad)
{
    if (pfad == QLatin1String(OvlWebPortal::pfadStpfl))
        return dynamic_cast<Aa0001_*>(e);
    if (pfad == QLatin1String(OvlWebPortal::pfadPartner))
        return dynamic_cast<Aa0006_*>(e);
    if (pfad == QLatin1String(OvlWebPortal::pfadBank))
        return dynamic_cast<Ad0020_*>(e);
    return dynamic_cast<Ad0031_*>(e);
}

DatenBase* element(Vezave* vezave, const QString& pfad)
{
    DatenBase* e = vezave ? vezave->GetDB(pfad, true, false, true) : nullptr;
    if (e && !eigeneKlasse(e, pfad))
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("Element ohne eigene Klasse: ") + pfad);
    return e;
}
DatenBase* element(Vezave* vezave, const char* pfad) { return element(vezave, QLatin1String(pfad)); }

QString text(DatenBase* e, const QString& field)
{
    const Variable* v = e ? e->vars().find(field) : nullptr;
    return v ? v->toQString() : QString();
}

// The tax-number element has an own number of the first person.
bool hatEigeneStNr(Vezave* vezave)
{
    return !text(element(vezave, OvlWebPortal::pfadStNr), QStringLiteral("ad31_Vezavenummer.Mann")).isEmpty();
}
} // namespace

OvlWebPortal::~OvlWebPortal() { wipe(); }

void OvlWebPortal::wipe()
{
    m_password.fill(QLatin1Char('\0'));
    m_password.clear();
}

QMap<QString, QString> OvlWebPortal::getSpaltentitel()
{
    QMap<QString, QString> m;
    for (const TagInfo& t : kTags)
        m.insert(QLatin1String(t.tag), QString::fromUtf8(t.titel));
    return m;
}

QMap<QString, QString> OvlWebPortal::getDatenPfade()
{
    QMap<QString, QString> m;
    for (const TagInfo& t : kTags)
        if (t.pfad)
            m.insert(QLatin1String(t.tag), QLatin1String(t.pfad));
    return m;
}

QMap<QString, QString> OvlWebPortal::getFeldnamen(Vezave* vezave, bool ausland)
{
    const bool mann = hatEigeneStNr(vezave);
    return {
        {OvlTag::MGNr, QStringLiteral("aa1_OVLWebPortalMandantennummer")},
        {OvlTag::RNr, QStringLiteral("aa1_OVLWebPortalReferenzID")},
        {OvlTag::Anrede, QStringLiteral("aa1_Anrede")},
        {OvlTag::Titel, QStringLiteral("aa1_Titel")},
        {OvlTag::NName, QStringLiteral("aa1_Name")},
        {OvlTag::VName, QStringLiteral("aa1_Vorname")},
        {OvlTag::Geb, QStringLiteral("aa1_Geburtsdatum")},
        {OvlTag::Str, ausland ? QStringLiteral("aa1_AuslandStrasse") : QStringLiteral("aa1_Strasse_Zusammengesetzt")},
        {OvlTag::PLZ, ausland ? QStringLiteral("aa1_AuslandPostleitzahl") : QStringLiteral("aa1_Postleitzahl")},
        {OvlTag::Ort, ausland ? QStringLiteral("aa1_AuslandWohnort") : QStringLiteral("aa1_Wohnort")},
        {OvlTag::Land, QStringLiteral("aa1_Land_ISO3166_ALPHA2")},
        {OvlTag::Tel, QStringLiteral("aa1_Telefon")},
        {OvlTag::EMail, QStringLiteral("aa1_eMail")},
        {OvlTag::StID, QStringLiteral("aa1_IdentifikationsnummerString")},
        {OvlTag::BInh, QLatin1String(Ad0020_::AnderePerson)},
        {OvlTag::BInst, QLatin1String(Ad0020_::KreditInstitut)},
        {OvlTag::BIBAN, QLatin1String(Ad0020_::IbanEingabe)},
        {OvlTag::BBIC, QLatin1String(Ad0020_::Bic)},
        {OvlTag::StNr, mann ? QStringLiteral("ad31_Vezavenummer.Mann") : QStringLiteral("ad31_Vezavenummer.Beide")},
        {OvlTag::FAmt, mann ? QStringLiteral("ad31_Finanzamt.Mann") : QStringLiteral("ad31_Finanzamt.Beide")},
        {OvlTag::AnredeP, QStringLiteral("aa6_Anrede")},
        {OvlTag::TitelP, QStringLiteral("aa6_Titel")},
        {OvlTag::NNameP, QStringLiteral("aa6_abweichenderFName")},
        {OvlTag::VNameP, QStringLiteral("aa6_Vorname")},
        {OvlTag::GebP, QStringLiteral("aa6_Geburtsdatum")},
        {OvlTag::StIDP, QStringLiteral("aa6_IdentifikationsnummerString")},
        {OvlTag::StNrP, QStringLiteral("ad31_Vezavenummer.Frau")},
    };
}

bool OvlWebPortal::istImAusland(Vezave* vezave)
{
    DatenBase* stpfl = element(vezave, pfadStpfl);
    return stpfl && stpfl->getValue(QStringLiteral("aa1_hatWohnsitzImAusland")).toBool();
}

QString OvlWebPortal::kontoinhaberName(Vezave* vezave)
{
    DatenBase* stpfl = element(vezave, pfadStpfl);
    if (!stpfl)
        return QString();
    return StringHelper::StringKommaString(text(stpfl, QStringLiteral("aa1_Vorname")), text(stpfl, QStringLiteral("aa1_Name")),
                                           QStringLiteral(" "));
}

MitgliedDaten OvlWebPortal::leseMitgliedAusFall(Vezave* vezave)
{
    MitgliedDaten daten;
    if (!vezave)
        return daten;
    const bool ausland = istImAusland(vezave);
    const QMap<QString, QString> pfade = getDatenPfade();
    const QMap<QString, QString> felder = getFeldnamen(vezave, ausland);
    for (auto it = pfade.cbegin(); it != pfade.cend(); ++it) {
        const QString& tag = it.key();
        const QString feld = felder.value(tag);
        if (it.value().isEmpty() || feld.isEmpty())
            continue;
        DatenBase* e = element(vezave, it.value());
        const Variable* var = e ? e->vars().find(feld) : nullptr;
        if (!var)
            continue;
        const QString wert = var->toQString();
        if (!wert.isEmpty()) {
            daten.insert(tag, tag == QLatin1String(OvlTag::Land) && wert == QLatin1String("RS_KM") ? QStringLiteral("XK") : wert);
        } else if (tag == QLatin1String(OvlTag::Land)) {
            if (!ausland)
                daten.insert(tag, QStringLiteral("DE"));
        } else if (tag == QLatin1String(OvlTag::BInh)) {
            if (element(vezave, pfadStpfl))
                daten.insert(tag, kontoinhaberName(vezave));
        }
    }
    return daten;
}

MitgliedDaten OvlWebPortal::leseMitgliedAusXml(const QDomNode& node)
{
    MitgliedDaten daten;
    if (!node.isElement())
        return daten;
    static const QRegularExpression datum(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d\\d\\d$"));
    static const QMap<QString, QString> bekannt = getDatenPfade();
    for (QDomNode n = node.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (!n.isElement())
            continue;
        const QString tag = n.toElement().tagName();
        if (!bekannt.contains(tag))
            continue;
        QString wert = n.toElement().text().trimmed();
        if (tag == QLatin1String(OvlTag::Anrede) || tag == QLatin1String(OvlTag::AnredeP)) {
            if (wert != QLatin1String("Herr") && wert != QLatin1String("Frau"))
                wert.clear();
        } else if (tag == QLatin1String(OvlTag::Geb) || tag == QLatin1String(OvlTag::GebP)) {
            if (wert.endsWith(QLatin1String(" 00:00:00")))
                wert.remove(QStringLiteral(" 00:00:00"));
            if (!datum.match(wert).hasMatch())
                wert.clear();
        }
        daten.insert(tag, wert);
    }
    return daten;
}

QString OvlWebPortal::getWert(const MitgliedDaten& daten, const QString& tag) { return daten.value(tag); }

bool OvlWebPortal::setWert(MitgliedDaten& daten, const QString& tag, const QString& text)
{
    if (!getSpaltentitel().contains(tag))
        return false;
    daten.insert(tag, text);
    return true;
}

QString OvlWebPortal::getAnzeigeText(const MitgliedDaten& daten, bool compact)
{
    if (daten.isEmpty())
        return QString();
    QString nummer = getWert(daten, QLatin1String(OvlTag::MGNr));
    if (nummer.isEmpty())
        nummer = QStringLiteral("<leer>");
    const QString name = getWert(daten, QLatin1String(OvlTag::NName));
    const QString vorname = getWert(daten, QLatin1String(OvlTag::VName));
    const QString namen = !name.isEmpty() && !vorname.isEmpty()
                              ? name + (compact ? QStringLiteral(" ") : QStringLiteral(", ")) + vorname
                              : name + vorname;
    return nummer + (compact ? QStringLiteral(" ") : QStringLiteral(" - ")) + namen;
}
