// Writing the member fields the user chose in an import into the case, with the follow-up work
// the case data need (marital state, grouped tax ids, country, postcode, street, tax office,
// account holder, IBAN and bank, the partner's address).
#include "vezave/ovlwebportal.h"
#include "kbae20/ad0031_.h"
#include "kcore20/resources/address.h"
#include "kcore20/resources/bankleitzahl.h"
#include "kcore20/text/datehelper.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/globalinst.h"
#include "kcore20/bookings/qorvalidate.h"
#include "kcore20/resources/staatinfo.h"
#include "kcore20/data/vezave.h"
#include "kcore20/text/zdate.h"

namespace {
const char* const kReihenfolge[] = {OvlTag::MGNr, OvlTag::Anrede, OvlTag::Titel, OvlTag::NName, OvlTag::VName,
                                    OvlTag::Geb,  OvlTag::Tel,    OvlTag::EMail, OvlTag::Str,   OvlTag::PLZ,
                                    OvlTag::Ort,  OvlTag::Land,   OvlTag::StID,  OvlTag::StNr};
const char* const kPartnerReihenfolge[] = {OvlTag::AnredeP, OvlTag::TitelP, OvlTag::NNameP, OvlTag::VNameP,
                                           OvlTag::GebP,    OvlTag::StIDP,  OvlTag::StNrP};
const char* const kBankReihenfolge[] = {OvlTag::BBIC, OvlTag::BIBAN, OvlTag::BInh};

// The partner tags that may first have to set up the marriage ("TitelP" is not among them).
bool istPartnerTag(const QString& tag)
{
    return tag == QLatin1String(OvlTag::AnredeP) || tag == QLatin1String(OvlTag::NNameP)
           || tag == QLatin1String(OvlTag::VNameP) || tag == QLatin1String(OvlTag::GebP)
           || tag == QLatin1String(OvlTag::StIDP) || tag == QLatin1String(OvlTag::StNrP);
}

DatenBase* vorhanden(Vezave* fall, const char* pfad) { return fall->GetDB(QLatin1String(pfad), true, false, true); }
DatenBase* anlegen(Vezave* fall, const char* pfad) { return fall->GetDB(QLatin1String(pfad)); }

QString text(DatenBase* e, const char* feld) { return e ? e->getValue(QLatin1String(feld)).toQString() : QString(); }
void setze(DatenBase* e, const char* feld, const DatenTyp& wert)
{
    if (e)
        e->setValue(QLatin1String(feld), wert);
}

// The import is foreign when a chosen country row holds a code other than "DE".
bool istAuslandsimport(const QMap<QString, DIFFDATA>& gewaehlt)
{
    const auto it = gewaehlt.constFind(QLatin1String(OvlTag::Land));
    return it != gewaehlt.constEnd() && !it->wert1.isEmpty() && it->wert1 != QLatin1String("DE");
}

// An 11-character tax id without blanks in groups of 2, 3, 3 and 3; anything else as it came.
QString gruppiereId(const QString& wert)
{
    QString ohne = wert;
    ohne.remove(QLatin1Char(' '));
    if (ohne.size() != 11)
        return wert;
    return ohne.left(2) + QLatin1Char(' ') + ohne.mid(2, 3) + QLatin1Char(' ') + ohne.mid(5, 3) + QLatin1Char(' ')
           + ohne.mid(8, 3);
}

// Partner data arrive in a case without partner: the couple becomes married (or partners of the
// same salutation, which since 1 October 2017 can only be married).
void richtePartnerschaftEin(DatenBase* stpfl, const QMap<QString, DIFFDATA>& gewaehlt)
{
    const int code = stpfl->getValue(QStringLiteral("aa1_Familienstand")).toInt();
    const auto anredeP = gewaehlt.constFind(QLatin1String(OvlTag::AnredeP));
    if ((code != 0 && code != 6) || anredeP == gewaehlt.constEnd())
        return;
    const bool umgewandelt = stpfl->getValue(QStringLiteral("aa1_LebenspartnerschaftUmgewandelt")).toBool();
    int neu = 1;
    if (anredeP->wert1 == text(stpfl, "aa1_Anrede") && !umgewandelt)
        neu = 5;
    zDate seit = stpfl->getValue(QStringLiteral("aa1_VerheiratetSeit")).toDate();
    if (!seit.isValid()) {
        seit = DateHelper::fromDMYtoDate(31, 12, QOR::global::GetGlobal()->getVezavejahr_4() - 1);
        stpfl->setValue(QStringLiteral("aa1_VerheiratetSeit"), DatenTyp(seit));
    }
    if (neu == 5 && seit >= zDate(2017, 10, 1)) {
        neu = 1;
        stpfl->setValue(QStringLiteral("aa1_LebenspartnerschaftUmgewandelt"), DatenTyp::fromBool(true));
    }
    stpfl->setValue(QStringLiteral("aa1_Familienstand"), DatenTyp(neu));
    stpfl->setValue(QStringLiteral("aa1_FamilienstandString"),
                    DatenTyp(neu == 5 ? QStringLiteral("eingetragene Lebenspartnerschaft") : QStringLiteral("verheiratet")));
}

void kopiereAdresseZumPartner(Vezave* fall)
{
    DatenBase* stpfl = vorhanden(fall, OvlWebPortal::pfadStpfl);
    DatenBase* partner = vorhanden(fall, OvlWebPortal::pfadPartner);
    if (!stpfl || !partner)
        return;
    static const char* const felder[][2] = {{"aa1_Strasse_Zusammengesetzt", "aa6_Strasse_Zusammengesetzt"},
                                            {"aa1_Strasse", "aa6_Strasse"},
                                            {"aa1_Hausnummer", "aa6_Hausnummer"},
                                            {"aa1_HausnummerZusammengesetzt", "aa6_HausnummerZusammengesetzt"},
                                            {"aa1_Postleitzahl", "aa6_Postleitzahl"},
                                            {"aa1_Wohnort", "aa6_Wohnort"},
                                            {"aa1_Bundesland", "aa6_Bundesland"}};
    for (const auto& f : felder)
        partner->setValue(QLatin1String(f[1]), stpfl->getValue(QLatin1String(f[0])));
}

void ladeFinanzamt(Ad0031_* stnr, const QString& nummer, int bundesland, int owner)
{
    QString faNr;
    if (!QOR::global::GetFinanzamtBezirkUnterscheidungAusStNr(nummer, bundesland, faNr))
        return;
    if (owner == 1) {
        stnr->setValue(QLatin1String(Ad0031_::FaNr), DatenTyp(faNr));
        stnr->updateFromStNrFaNr();
    }
    stnr->getFADaten(faNr, bundesland, owner);
}

void pruefeIban(Vezave* fall)
{
    DatenBase* bank = vorhanden(fall, OvlWebPortal::pfadBank);
    if (!bank)
        return;
    QString iban = text(bank, "ad20_IBAN_Eingabe");
    iban.remove(QLatin1Char(' '));
    setze(bank, "ad20_IBAN", DatenTyp(iban));
    const bool gueltig = QOR_Validate::checkIBAN(iban);
    setze(bank, "ad20_IBAN_gueltig", DatenTyp::fromBool(gueltig));
    if (!gueltig)
        return;
    QString blz, konto;
    if (!QOR_Validate::getBLZundKontoFromIBAN(iban, blz, konto) || blz.isEmpty() || konto.isEmpty())
        return;
    setze(bank, "ad20_Bankleitzahl", DatenTyp(blz));
    setze(bank, "ad20_Kontonummer", DatenTyp(konto));
    QString name, ort;
    if (QOR::global::GetBankFromBlz(blz, name, ort)) {
        setze(bank, "ad20_Bankbezeichnung", DatenTyp(name));
        setze(bank, "ad20_Bankort", DatenTyp(ort));
    }
}
} // namespace

bool OvlWebPortal::uebernehmeInFall(Vezave* fall, const QMap<QString, DIFFDATA>& zeilen, QString* meldung)
{
    if (!fall || zeilen.isEmpty() || !meldung)
        return false;
    QMap<QString, DIFFDATA> gewaehlt;
    for (auto it = zeilen.constBegin(); it != zeilen.constEnd(); ++it)
        if (it->checkState == 2)
            gewaehlt.insert(it.key(), it.value());

    for (const char* tag : kReihenfolge)
        schreibeInFall(fall, QLatin1String(tag), gewaehlt);
    if (vorhanden(fall, pfadStpfl)) {
        for (const char* tag : kPartnerReihenfolge)
            schreibeInFall(fall, QLatin1String(tag), gewaehlt);
    } else {
        *meldung = QStringLiteral("Die Daten vom $EHEPARTNER_UNBESTIMMT können erst importiert werden, wenn die Daten "
                                  "$des_VEZAVEPFLICHTIGEN eingegeben oder importiert worden sind.");
    }
    for (const char* tag : kBankReihenfolge)
        schreibeInFall(fall, QLatin1String(tag), gewaehlt);

    fall->SetSichernNoetig();
    if (DatenBase* aa = fall->GetDB(QStringLiteral("Aa_[M]"), true, false, true))
        aa->UpdateAll();
    return true;
}

bool OvlWebPortal::schreibeInFall(Vezave* fall, const QString& tag, const QMap<QString, DIFFDATA>& gewaehlt)
{
    const auto zeile = gewaehlt.constFind(tag);
    if (!fall || zeile == gewaehlt.constEnd())
        return false;
    QString wert = zeile->wert1;
    const bool ausland = istAuslandsimport(gewaehlt);
    DatenBase* stpfl = vorhanden(fall, pfadStpfl);
    const QString kontoinhaber = stpfl ? kontoinhaberName(fall) : QString();

    // Steps before the write.
    if (istPartnerTag(tag) && !vorhanden(fall, pfadPartner)) {
        if (!stpfl)
            return false;
        richtePartnerschaftEin(stpfl, gewaehlt);
    }
    if (tag == QLatin1String(OvlTag::BInh) && stpfl) {
        if (wert == kontoinhaber)
            return true;   // the taxpayer holds the account: nothing to write
        setze(anlegen(fall, pfadBank), "ad20_binSelberKontoinhaber", DatenTyp::fromBool(false));
    }
    if (tag == QLatin1String(OvlTag::StID) || tag == QLatin1String(OvlTag::StIDP))
        wert = gruppiereId(wert);
    const bool adresse = tag == QLatin1String(OvlTag::Str) || tag == QLatin1String(OvlTag::PLZ)
                         || tag == QLatin1String(OvlTag::Ort) || tag == QLatin1String(OvlTag::Land);
    if (adresse && ausland) {
        setze(anlegen(fall, pfadStpfl), "aa1_hatWohnsitzImAusland", DatenTyp::fromBool(true));
        if (tag == QLatin1String(OvlTag::Land) && wert == QLatin1String("XK"))
            wert = QStringLiteral("RS_KM");
    }

    // The write itself.
    bool geschrieben = false;
    const QString pfad = getDatenPfade().value(tag);
    const QString feld = getFeldnamen(fall, ausland).value(tag);
    DatenBase* element = nullptr;
    if (!pfad.isEmpty() && !feld.isEmpty()) {
        element = fall->GetDB(pfad);
        if (element) {
            element->setValue(feld, DatenTyp(wert));
            element->setEditingStatus(5);
            geschrieben = true;
        }
    }

    // Follow-up work, also when the field could not be reached.
    stpfl = vorhanden(fall, pfadStpfl);
    if (tag == QLatin1String(OvlTag::MGNr)) {
        if (stpfl && text(stpfl, "aa1_Mandantennummer").isEmpty())
            stpfl->setValue(QStringLiteral("aa1_Mandantennummer"), stpfl->getValue(QStringLiteral("aa1_OVLWebPortalMandantennummer")));
    } else if (tag == QLatin1String(OvlTag::Land)) {
        const QString code = text(stpfl, "aa1_Land_ISO3166_ALPHA2");
        if (ausland && !code.isEmpty()) {
            const rsStaatInfo staat = rsStaatInfoList::GetStaatInfoFromKuerzel(code);
            if (!staat.isEmpty())
                setze(stpfl, "aa1_AuslandStaat", DatenTyp(staat.getStaatName()));
        }
    } else if (tag == QLatin1String(OvlTag::PLZ)) {
        const QString plz = text(stpfl, "aa1_Postleitzahl");
        if (!ausland && !plz.isEmpty()) {
            QString ort = text(stpfl, "aa1_Wohnort");
            QOR::BundeslandType land = static_cast<QOR::BundeslandType>(stpfl->getValue(QStringLiteral("aa1_Bundesland")).toInt());
            QOR::Address::getOrtUndLandFromPlz(plz, ort, land);
            setze(stpfl, "aa1_Wohnort", DatenTyp(ort));
            setze(stpfl, "aa1_Bundesland", DatenTyp(int(land)));
        }
    } else if (tag == QLatin1String(OvlTag::Str)) {
        const QString ganz = text(stpfl, "aa1_Strasse_Zusammengesetzt");
        if (!ausland && !ganz.isEmpty()) {
            QString strasse, nr, zusatz, rest;
            QOR::Address::splitFullStreet(ganz, strasse, nr, zusatz, rest);
            setze(stpfl, "aa1_Strasse", DatenTyp(strasse));
            setze(stpfl, "aa1_Hausnummer", DatenTyp(nr));
            setze(stpfl, "aa1_Hausnummerzusatz", DatenTyp(zusatz));
            setze(stpfl, "aa1_Adressergaenzung", DatenTyp(rest));
            setze(stpfl, "aa1_Strasse_Zusammengesetzt", DatenTyp(QOR::Address::mergeFullStreet(strasse, nr, zusatz, rest)));
            setze(stpfl, "aa1_HausnummerZusammengesetzt", DatenTyp(QOR::Address::mergeFullStreetNo(nr, zusatz)));
        }
    } else if (tag == QLatin1String(OvlTag::StNr)) {
        if (auto* stnr = dynamic_cast<Ad0031_*>(vorhanden(fall, pfadStNr)))
            ladeFinanzamt(stnr, text(stnr, getFeldnamen(fall, ausland).value(tag).toLatin1().constData()),
                          stnr->getBundesland(), 1);
    } else if (tag == QLatin1String(OvlTag::StNrP)) {
        auto* stnr = dynamic_cast<Ad0031_*>(vorhanden(fall, pfadStNr));
        if (stnr && stnr->getValue(QStringLiteral("ad31_hatAngabenGatte")).toBool()) {
            int land = stnr->getValue(QStringLiteral("ad31_Bundesland.Frau")).toInt();
            if (land == 0)
                land = stnr->getBundesland();
            ladeFinanzamt(stnr, text(stnr, "ad31_Vezavenummer.Frau"), land, 2);
        }
    } else if (tag == QLatin1String(OvlTag::AnredeP) || tag == QLatin1String(OvlTag::NNameP)
               || tag == QLatin1String(OvlTag::VNameP) || tag == QLatin1String(OvlTag::GebP)) {
        kopiereAdresseZumPartner(fall);
    } else if (tag == QLatin1String(OvlTag::BInh)) {
        if (wert != kontoinhaber)
            setze(vorhanden(fall, pfadBank), "ad20_binSelberKontoinhaber", DatenTyp::fromBool(false));
    } else if (tag == QLatin1String(OvlTag::BIBAN)) {
        pruefeIban(fall);
    }
    return geschrieben;
}
