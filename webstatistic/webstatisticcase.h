/*
 * Holds the statistics of one case as nested value structs, each built from a QJsonObject and read
 * through const accessors. Data enters in one go, through the file constructor or fromJson, and
 * the stored path then also decides whether the case is valid. A caller therefore tests isValid()
 * first, since an invalid case still hands out blocks full of defaults. Derived figures are
 * methods of the block that holds their input. The free functions at the end work on plain int
 * categories and income masks, without needing a case.
 */
#pragma once

#include "webstatistic/eurotype.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// One case-statistics file. Records are plain values named after their JSON keys;
// every missing or mistyped key keeps its default. Nothing here throws or reports.
class WebStatisticCase
{
public:
    using EuroType = webstat::EuroType;

    // Selects one of the two card lists in LohnvezaveKarten. karten() treats whatever is not
    // Vezavepflichtiger as the partner, so a third enumerator would silently read the partner's
    // cards until that method is changed.
    enum class Person { Vezavepflichtiger, Partner };

    // Bits of the kinds of income.
    enum Einkunftsart {
        // The values are distinct powers of two, so one int can hold a combination: 2 | 16 = 18
        // stands for ArtGewerbebetrieb together with ArtArbeitnehmer. A further kind has to take
        // the next free bit, 256, not the next number.
        ArtLuF = 1,
        ArtGewerbebetrieb = 2,
        ArtSelbstaendig = 4,
        ArtVermieter = 8,
        ArtArbeitnehmer = 16,
        ArtKapitalvermoegen = 32,
        ArtSonstige = 64,
        ArtAuslaendische = 128
    };

    // Family-status categories 0..29 (labels in familienstandKategorieText); the ones
    // the report names, the gendered rows lie between them.
    enum FamilienstandKategorie {
        KatKein = 0,
        KatSingle = 1,
        KatPaar = 2,
        KatLedig = 3,
        KatVerheiratet = 4,
        // Also the upper end of the range: a table indexed directly by category needs 30 slots, 0
        // to 29.
        KatInsgesamt = 29
    };

    struct FallInfo
    {
        // Has to be spelled out because the constructor below suppresses the implicit one, and the
        // case holds its blocks as members that must exist before any JSON is read.
        FallInfo() = default;
        // explicit stops a QJsonObject from turning into a block unnoticed in a call or an
        // assignment; the other blocks follow the same pattern.
        explicit FallInfo(const QJsonObject &o);
        bool Passwortschutz = false;
        bool Musterfall = false;
        int AnzahlFallGeoeffnet = 0;
        bool AusDatenuebernahme = false;
    };

    struct Kind
    {
        Kind() = default;
        explicit Kind(const QJsonObject &o);
        // An age of 0 is valid, so an infant counts. Only a negative age, such as the -1 left by a
        // missing key, marks the entry as unusable.
        bool isValid() const { return Alter >= 0; }
        int Alter = -1;
        bool Behinderung = false;
        QString KindartStpfl;
        QString KindartPartner;
    };

    struct Grunddaten
    {
        Grunddaten() = default;
        explicit Grunddaten(const QJsonObject &o);
        int familienstandKategorie() const;
        // Works on the raw Familienstand code, not on a FamilienstandKategorie: code 4 is no
        // couple here although category 4 is KatVerheiratet. The two number ranges must not be
        // mixed.
        bool isEhepaar() const { return Familienstand == 1 || Familienstand == 5; }

        int Familienstand = 0;
        // Fits the default code 0 above, so a record without either key does not contradict
        // itself.
        QString FamilienstandString = QStringLiteral("ledig");
        bool GleichGeschlechtlicheEhe = false;
        QString AnredeStpfl;
        // -1 means that no age was given; 0 would be a real age and would pull down averages or
        // age groups. AlterPartner uses the same marker.
        int AlterStpfl = -1;
        bool BehinderungStpfl = false;
        bool AuslandStpfl = false;
        bool VerstorbenStpfl = false;
        QString AnredePartner;
        int AlterPartner = -1;
        bool BehinderungPartner = false;
        bool VerstorbenPartner = false;
        bool AuslandPartner = false;
        QVector<Kind> Kinder;
    };

    struct Einkuenfte
    {
        Einkuenfte() = default;
        explicit Einkuenfte(const QJsonObject &o);
        int einkunftsarten() const;
        bool hatEinkunftsart(int bit) const;
        EuroType summe() const;
        EuroType auslaendischeSumme() const;
        bool isArbeitnehmerFall(bool lohnErforderlich) const;

        EuroType LandUndForstwirtschaft;
        EuroType Gewerbebetrieb;
        EuroType SelbstaendigeArbeit;
        EuroType VermietungUndVerpachtung;
        EuroType NichtselbstaendigeArbeit;
        EuroType NichtselbstaendigeArbeitBruttoarbeitslohn;
        EuroType NichtselbstaendigeArbeitAngesetzteWerbungskosten;
        EuroType Kapitalvermoegen;
        EuroType SonstigeEinkuenfte;
        EuroType AuslaendischeEinkuenfteGewerblicheBetriebe;
        EuroType AuslaendischeEinkuenfteProgressionsvorbehalt;
        EuroType AuslaendischeEinkuenfteErmaessigtZuBevezaven;
    };

    struct VezaveWerte
    {
        VezaveWerte() = default;
        explicit VezaveWerte(const QJsonObject &o);
        QString Veranlagung;
        EuroType NachzahlungErstattung;
        // The default for a missing key is the same 17 that readCaseStatisticJson uses, so a case
        // without this entry carries the same number in both readers. BundeslandEhepartner follows
        // suit, which means that 17 there does not prove that a partner exists.
        int BundeslandVezavepflichtiger = 17;
        QString BundeslandNameVezavepflichtiger;
        bool KirchenvezavepflichtVezavepflichtiger = false;
        EuroType NachzahlungErstattungVezavepflichtiger;
        EuroType KirchenvezaveVezavepflichtiger;
        Einkuenfte EinkuenfteVezavepflichtiger;
        int BundeslandEhepartner = 17;
        QString BundeslandNameEhepartner;
        bool KirchenvezavepflichtEhepartner = false;
        EuroType NachzahlungErstattungEhepartner;
        EuroType KirchenvezaveEhepartner;
        Einkuenfte EinkuenfteEhepartner;
    };

    struct Lohnvezavekarte
    {
        Lohnvezavekarte() = default;
        explicit Lohnvezavekarte(const QJsonObject &o);
        // A default QDate is invalid, so a card that lacks either date fails the test. The order
        // of the two dates is not compared, and the other fields play no part.
        bool isValid() const { return Von.isValid() && Bis.isValid(); }
        int Berufsgruppe = 0;
        QString BerufsgruppeText;
        int Vezaveklasse = 0;
        EuroType Bruttoarbeitslohn;
        QDate Von;
        QDate Bis;
    };

    struct LohnvezaveKarten
    {
        LohnvezaveKarten() = default;
        explicit LohnvezaveKarten(const QJsonObject &o);
        // Returns a reference to the member and copies nothing. It is valid only as long as this
        // object lives and its list is not replaced.
        const QVector<Lohnvezavekarte> &karten(Person p) const
        {
            return p == Person::Vezavepflichtiger ? LohnvezaveKartenStpfl : LohnvezaveKartenPartner;
        }
        bool monate(Person p, int *anzahl) const;
        EuroType bruttoSumme(Person p) const;
        EuroType bruttoProMonat(Person p) const;
        bool hatUeberschneidung(Person p) const;

        QVector<Lohnvezavekarte> LohnvezaveKartenStpfl;
        QVector<Lohnvezavekarte> LohnvezaveKartenPartner;
    };

    // One record shared by trade businesses, freelancers and farms, so it carries fields that
    // concern just one of them, such as the two LuF flags. In the other uses these normally stay
    // at false.
    struct Betrieb
    {
        Betrieb() = default;
        explicit Betrieb(const QJsonObject &o);
        int ArtGewinnermittlung = 0;
        QString ArtGewinnermittlungString;
        bool Photovoltaik = false;
        bool Blockheizkraftwerk = false;
        bool AbweichendesWirtschaftsjahr = false;
        int EurNach = 0;
        int EurHolenDurch = 0;
        bool GstMessbetrag_Programmunterstuetzt = false;
        bool Geeue001Vorhanden = false;
        int geeue1_USt = 0;
        int geeue1_BE_UStpflicht = 0;
        bool LuFGrundstueckeUndVeraeusserungenVorhanden = false;
        bool LuFForstwirteVorhanden = false;
    };

    struct Gewerbebetriebe
    {
        Gewerbebetriebe() = default;
        explicit Gewerbebetriebe(const QJsonObject &o);
        // Each Vorhanden flag has to be read before its Werte record: the record is a plain member
        // that exists in any case, and one full of defaults looks the same as a business whose
        // keys were all missing.
        bool ErsterGewerbebetriebVorhanden = false;
        Betrieb ErsterGewerbebetriebWerte;
        bool ZweiterGewerbebetriebVorhanden = false;
        Betrieb ZweiterGewerbebetriebWerte;
        int WeitereGewerbebetriebeAnzahl = 0;
    };

    struct Nebenberuflich
    {
        Nebenberuflich() = default;
        explicit Nebenberuflich(const QJsonObject &o);
        bool UmsatzVezavepflichtig = false;
        bool Uebungsleiter = false;
        bool Ehrenamt = false;
    };

    struct Freiberuflich
    {
        Freiberuflich() = default;
        explicit Freiberuflich(const QJsonObject &o);
        bool ErsterFreiberuflerVorhanden = false;
        Betrieb ErsterFreiberuflerWerte;
        bool ZweiterFreiberuflerVorhanden = false;
        Betrieb ZweiterFreiberuflerWerte;
        bool SonstigerFreiberuflerVorhanden = false;
        Betrieb SonstigerFreiberuflerWerte;
        bool WeitererFreiberuflerVorhanden = false;
        Betrieb WeitererFreiberuflerWerte;
        bool NebenberuflichVorhanden = false;
        Nebenberuflich NebenberuflichWerte;
        bool KommunalparlamentVorhanden = false;
        bool AufwandsentschaedigungOeffentlicheKassenVorhanden = false;
    };

    struct LuF
    {
        LuF() = default;
        explicit LuF(const QJsonObject &o);
        bool ErsterLuFBetriebVorhanden = false;
        Betrieb ErsterLuFBetriebbWerte;
    };

    // Holds the same three groups twice, once for each person. A figure for the whole case has to
    // visit both halves.
    struct GewerbeWerte
    {
        GewerbeWerte() = default;
        explicit GewerbeWerte(const QJsonObject &o);
        Gewerbebetriebe GewerbebetriebeVezavepflichtiger;
        Gewerbebetriebe GewerbebetriebeEhepartner;
        Freiberuflich FreiberuflichVezavepflichtiger;
        Freiberuflich FreiberuflichEhepartner;
        LuF LuFVezavepflichtiger;
        LuF LuFEhepartner;
    };

    struct DialogWerte
    {
        DialogWerte() = default;
        explicit DialogWerte(const QJsonObject &o);
        QStringList GefuellteDatenpfade;
        QStringList GefuellteDatenpfadeNormiert;
        // A QHash has no stable order, so output built from it must be sorted first or it may
        // differ from run to run. The same goes for ControlNamenJeTeil.
        QHash<QString, int> DatenpfadNamenAnzahl;
        QStringList GefuellteControls;
        QStringList GefuellteControlsNormiert;
        QHash<QString, QStringList> ControlNamenJeTeil;
    };

    struct OrvikBoxWerte
    {
        OrvikBoxWerte() = default;
        explicit OrvikBoxWerte(const QJsonObject &o);
        int AnzahlBuchungen = 0;
        int AnzahlBuchungenVerwendet = 0;
        int AnzahlDokumente = 0;
        int AnzahlDokumenteVerwendet = 0;
    };

    struct OrvikAbrufWerte
    {
        OrvikAbrufWerte() = default;
        explicit OrvikAbrufWerte(const QJsonObject &o);
        int abrufArt() const;
        int AnzahlAStVezavepflichtiger = 0;
        int AnzahlAStEhepartner = 0;
        int AnzahlAStKind = 0;
        int AnzahlVaStVezavepflichtiger = 0;
        int AnzahlVaStEhepartner = 0;
        int AnzahlVaStKind = 0;
    };

    struct AbgabeWerte
    {
        AbgabeWerte() = default;
        explicit AbgabeWerte(const QJsonObject &o);
        // Stored apart from the nine channel flags below; nothing in this struct derives one from
        // the others, so a reader has to decide which of them leads when they disagree.
        bool Abgegeben = false;
        bool AbgegebenElsterBeide = false;
        bool AbgegebenFormularBeide = false;
        bool AbgegebenKXABeide = false;
        bool AbgegebenElsterVezavepflichtiger = false;
        bool AbgegebenFormularVezavepflichtiger = false;
        bool AbgegebenKXAVezavepflichtiger = false;
        bool AbgegebenElsterEhepartner = false;
        bool AbgegebenFormularEhepartner = false;
        bool AbgegebenKXAEhepartner = false;
    };

    using Bescheidnummern = QVector<QPair<QString, QString>>;

    struct BescheidWerte
    {
        BescheidWerte() = default;
        explicit BescheidWerte(const QJsonObject &o);
        bool BescheidAbgerufen = false;
        int AnzahlBescheideVezavepflichtiger = 0;
        EuroType BescheidWertVezavepflichtiger;
        int AnzahlBescheideEhepartner = 0;
        EuroType BescheidWertEhepartner;
        // A list of pairs keeps the order of insertion and allows the same first value twice; a
        // map would lose both.
        Bescheidnummern BescheidnummernVezavepflichtiger;
        Bescheidnummern BescheidnummernEhepartner;
    };

    // Leaves the path empty, so a default case is invalid until another one is assigned to it.
    WebStatisticCase() = default;
    // Reads the file at once. A file that cannot be opened, is not valid JSON or whose
    // top level is not an object gives an invalid case.
    explicit WebStatisticCase(const QString &filePath);
    // The same from bytes already read; path is kept as the case's name.
    static WebStatisticCase fromJson(const QByteArray &json, const QString &path);

    // The path doubles as the validity flag. Bytes passed to fromJson with an empty path therefore
    // cannot give a valid case, however good the JSON is.
    bool isValid() const { return !m_filePath.isEmpty(); }

    // This and the accessors below return references into the case. Binding one from a temporary,
    // as in const auto &g = WebStatisticCase(path).grunddaten(), leaves it dangling after that
    // statement; keep the case itself alive.
    const QString &filePath() const { return m_filePath; }
    const FallInfo &fallInfo() const { return m_fallInfo; }
    const Grunddaten &grunddaten() const { return m_grunddaten; }
    const VezaveWerte &vezaveWerte() const { return m_vezaveWerte; }
    const LohnvezaveKarten &lohnvezaveKarten() const { return m_lohnvezaveKarten; }
    const GewerbeWerte &gewerbeWerte() const { return m_gewerbeWerte; }
    const DialogWerte &dialogWerte() const { return m_dialogWerte; }
    const OrvikBoxWerte &orvikBoxWerte() const { return m_orvikBoxWerte; }
    const OrvikAbrufWerte &orvikAbrufWerte() const { return m_orvikAbrufWerte; }
    const AbgabeWerte &abgabeWerte() const { return m_abgabeWerte; }
    const BescheidWerte &bescheidWerte() const { return m_bescheidWerte; }

    // Occupational-group label of a card code; empty for unknown codes.
    static QString berufsgruppeText(int code);

private:
    // Private, so that a case is filled while it is being created and is read-only for its users
    // afterwards, apart from assigning a whole case.
    void read(const QByteArray &json, const QString &path);

    QString m_filePath;
    FallInfo m_fallInfo;
    Grunddaten m_grunddaten;
    VezaveWerte m_vezaveWerte;
    LohnvezaveKarten m_lohnvezaveKarten;
    GewerbeWerte m_gewerbeWerte;
    DialogWerte m_dialogWerte;
    OrvikBoxWerte m_orvikBoxWerte;
    OrvikAbrufWerte m_orvikAbrufWerte;
    AbgabeWerte m_abgabeWerte;
    BescheidWerte m_bescheidWerte;
};

// These functions take int rather than the enum because most categories between 5 and 28 have no
// enumerator of their own.
QString familienstandKategorieText(int kategorie);
QString familienstandKategorieSchluessel(int kategorie);
int familienstandKategorieCode(int kategorie);
// Expects Einkunftsart bits joined with |, so 18 means two kinds and not an eighteenth one.
QString einkunftsartenText(int mask);
// The ungendered base row of a gendered category (6,7 -> 5 ... 27,28 -> 26); -1 for others.
int familienstandBasisKategorie(int kategorie);
// 1 (Single) for 3 and 11..28, 2 (Paar) for 4..10, -1 otherwise.
int familienstandSinglePaar(int kategorie);
// The refund groups a case of this category counts in: itself, Single or Paar, its base
// row and "Insgesamt", in that order.
QVector<int> familienstandGruppen(int kategorie);
