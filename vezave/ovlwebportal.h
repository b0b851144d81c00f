#pragma once
#include "kcore20/data/eurotype.h"
#include "kimp20/diffdata.h"
#include "vezave/mitgliedddaten.h"
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QDomNode;
class Vezave;

// One item of the association's membership-fee base: form, item label, amount.
class QWidget;

class BmgItem
{
public:
    BmgItem() = default;
    BmgItem(const QString& anlage, const QString& bezeichnung, const EuroType& betrag)
        : m_anlage(anlage), m_bezeichnung(bezeichnung), m_betrag(betrag) {}
    QString anlage() const { return m_anlage; }
    QString bezeichnung() const { return m_bezeichnung; }
    EuroType betrag() const { return m_betrag; }

private:
    QString m_anlage;
    QString m_bezeichnung;
    EuroType m_betrag;
};

// The link to the association's web portal, built on the stack for one user action. The portal
// is reached through its component program beside the executable; login and password live in
// this object for that action only.
class OvlWebPortal
{
public:
    OvlWebPortal() = default;
    ~OvlWebPortal();
    OvlWebPortal(const OvlWebPortal&) = delete;
    OvlWebPortal& operator=(const OvlWebPortal&) = delete;

    // --- Member record and case mapping (ovlwebportal.cpp) ---
    // Tag -> column title (all 31 tags).
    static QMap<QString, QString> getSpaltentitel();
    // Tag -> element path of the case (the 27 tags with a place in the case).
    static QMap<QString, QString> getDatenPfade();
    // Tag -> field name for this case; abroad picks the foreign-address fields.
    static QMap<QString, QString> getFeldnamen(Vezave* vezave, bool ausland);
    static MitgliedDaten leseMitgliedAusFall(Vezave* vezave);
    // The window the portal's dialogs and messages belong to: the main window, else the top dialog.
    static QWidget* hauptfenster();
    // The program's own texts: macros expanded once, shown as plain text.
    static void zeigeFehler(const QString& text);
    static void zeigeHinweis(const QString& text);
    // A text as callOvlWebPortal answered it (the portal's own words): shown as plain text,
    // never expanded.
    static void zeigeAntwortFehler(const QString& text);
    // The record of one "MG" element of a portal answer.
    static MitgliedDaten leseMitgliedAusXml(const QDomNode& node);
    static QString getWert(const MitgliedDaten& daten, const QString& tag);
    // Sets the tag only when it has a column title; answers whether it did.
    static bool setWert(MitgliedDaten& daten, const QString& tag, const QString& text);
    // "12 - Muster, Erika" (compact: "12 Muster Erika"); "<leer>" for a missing number.
    static QString getAnzeigeText(const MitgliedDaten& daten, bool compact);
    // The taxpayer's name as the account holder reads it: first name, blank, surname.
    static QString kontoinhaberName(Vezave* vezave);
    // Whether the taxpayer lives abroad (the flag of the personal data).
    static bool istImAusland(Vezave* vezave);
    // Element paths of the case the portal reads and writes.
    static const char* const pfadStpfl;    // "Aa_[M]\Aa0001_"
    static const char* const pfadPartner;  // "Aa_[M]\Aa0006_"
    static const char* const pfadBank;     // "Ad_[M]\Ad0020_"
    static const char* const pfadStNr;     // "Ad_[M]\Ad0031_"

    // --- Component call and exchange documents (ovlwebportalkomponente.cpp) ---
    // One run of the component: false with a German error text, else the answer's text.
    bool callOvlWebPortal(const QString& action, const QString& request, QString& answer, QString& error,
                          bool neuAnlegen);
    // The request of a whole record, or "" with missing set to the German reason.
    static QString buildMemberListXml(const MitgliedDaten& daten, QString& missing);
    static QString buildMemberQueryXml(const QString& mgNr, const QString& referenzId);
    static QString buildQueryForCase(Vezave* vezave);
    static QString buildQueryForMember(const MitgliedDaten& daten);
    static QList<MitgliedDaten> parseMemberList(const QString& answer);
    // Whether the answer is XML with an "MGListe" element (the portal stored the member).
    static bool hatMitgliederliste(const QString& answer);
    // The component program: "OVLWebPortal.exe" in the executable folder.
    static QString komponentenPfad();
    // Tests: shorter waits for start and run (<= 0 restores 5 s and 60 s).
    static void setTimeouts(int startMs, int runMs);

    // --- Member comparison (ovlwebportalvergleich.cpp) ---
    // The differing tags of two records ("RNr" never), first values from the first record.
    static QMap<QString, DIFFDATA> compareMembers(const MitgliedDaten& first, const MitgliedDaten& second);

    // --- Login (ovlwebportallogin.cpp) ---
    // Asks for login and password (filled from the options); false when cancelled.
    bool login();
    QString benutzer() const { return m_login; }
    // Login and password for the next exchanges (what a confirmed login leaves here).
    void setZugang(const QString& login, const QString& password)
    {
        wipe();
        m_login = login;
        m_password = password;
    }
    QString passwort() const { return m_password; }

    // --- Export of the case's member to the portal (ovlwebportalexport.cpp) ---
    bool exportToOvlWebPortal();

    // --- Import, fee base (other sources) ---
    // Fetches the case's member from the portal (or one the user picks) and writes the fields the
    // user chose into the case; false when it ended before the difference dialog.
    bool importFromOvlWebPortal();
    // --- membership-fee base, member selection, writing into the case, import
    // The fee base of the active case: a fresh income-tax computation, then 31 items per person
    // (the partner's only for a married couple). items receives the lines in order, vermietung
    // whether rental income counted; both are cleared first. Without a computation: 0, no lines.
    EuroType berechneBMG(bool* vermietung, QList<BmgItem>* items);
    EuroType berechneBMG(bool& vermietung, QList<BmgItem>& items) { return berechneBMG(&vermietung, &items); }
    // Adds one item: a zero value adds nothing; dropNegative drops a negative value, otherwise
    // its absolute value counts. The label is preceded by the person's name when there is one.
    static EuroType addBmgItem(const EuroType& total, const EuroType& value, const QString& person,
                               const QString& label, const QString& anlage, QList<BmgItem>* items, bool dropNegative);

    // Writes the chosen rows (check state 2; a row's first value is the portal's text) into the
    // case in a fixed order with the follow-up work the case data need. Partner rows wait while the
    // taxpayer's personal data are missing: meldung then holds the text to show. False without a
    // case, rows or meldung.
    static bool uebernehmeInFall(Vezave* fall, const QMap<QString, DIFFDATA>& zeilen, QString* meldung);
    // One tag of the chosen rows; true when its field was written (for "BInh" also when the holder
    // is the taxpayer).
    static bool schreibeInFall(Vezave* fall, const QString& tag, const QMap<QString, DIFFDATA>& gewaehlt);

private:
    void wipe();
    QString m_login;
    QString m_password;
};
