/*
 * Tests how OvlWebPortal writes rows of portal data into the active case. A test builds its rows
 * with Zeilen, passes them to uebernehmeInFall or, for a single tag, to schreibeInFall, and reads
 * the case back by path. Both sides work on the one global case, which init() resets. Most tests
 * call stpfl() first, because rows about the partner are held back as long as the taxpayer has no
 * personal data.
 */
#include "vezave/ovlwebportal.h"
#include "kcore20/resources/address.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/text/zdate.h"
#include "testkit/testkit.h"
#include <QtTest>

namespace {
Vezave* fall() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
// An unset field and an empty text both compare equal to QString(), so a check against QString()
// shows that there is no text, not that the field was never touched.
QString wert(const QString& path) { return fall()->value(path).toQString(); }
// The tests take a null result as proof that the import created no element, so this lookup must
// not create one itself.
DatenBase* element(const char* path) { return fall()->GetDB(QLatin1String(path), true, false, true); }

// Rows as the import builds them: the portal's value first; chosen rows carry check state 2.
struct Zeilen
{
    QMap<QString, DIFFDATA> map;
    // Returns the object itself so that calls can be chained. A chain that starts from a temporary
    // Zeilen() is valid only to the end of the statement, so pass it on directly and do not keep
    // the reference.
    Zeilen& waehle(const QString& tag, const QString& portal) { return add(tag, portal, 2); }
    Zeilen& add(const QString& tag, const QString& portal, int state)
    {
        // The map is keyed by tag: a second row with the same tag replaces the first.
        map.insert(tag, DIFFDATA(tag, portal, QStringLiteral("alt"), state));
        return *this;
    }
};

// The personal data that rows about the partner depend on. accountHolder also relies on the first
// name and name, which together give "Max Muster".
void stpfl(const QString& anrede = QStringLiteral("Herr"))
{
    fall()->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Max"));
    fall()->setValueAt("Aa_[M]\\Aa0001_\\aa1_Name", DatenTyp("Muster"));
    fall()->setValueAt("Aa_[M]\\Aa0001_\\aa1_Anrede", DatenTyp(anrede));
}

// Always hands over a message string of its own, because uebernehmeInFall refuses a null one;
// callers that do not care about the message can leave it out.
bool uebernehme(const Zeilen& z, QString* meldung = nullptr)
{
    QString m;
    const bool ok = OvlWebPortal().uebernehmeInFall(fall(), z.map, &m);
    if (meldung)
        *meldung = m;
    return ok;
}
} // namespace

class TstOvlWebPortalFall : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        QOR::Project::setCurrentModi(0x1);
        QOR::global::GetGlobal()->setVezavejahr(2020);
        ProjektIndex::resetAll();
    }
    void cleanup() { m_home.reset(); }

    void refusesWithoutCaseRowsOrMessage()
    {
        // Each of the three calls lacks just one thing, the case, the rows or the message, so each
        // refusal proves a check of its own.
        Zeilen z;
        z.waehle(OvlTag::Tel, "0911");
        QString m;
        OvlWebPortal p;
        QVERIFY(!p.uebernehmeInFall(nullptr, z.map, &m));
        QVERIFY(!p.uebernehmeInFall(fall(), {}, &m));
        QVERIFY(!p.uebernehmeInFall(fall(), z.map, nullptr));
        // stpfl() is not called in this test, so the taxpayer's element would exist only if a
        // refused call had written the phone number.
        QVERIFY(!element("Aa_[M]\\Aa0001_"));
    }

    // Only checked rows are written; reference id, bank name and tax office never are.
    void onlyChosenRowsAreWritten()
    {
        stpfl();
        Zeilen z;
        // The mail row fails through its check state 0. RNr, BInst and FAmt are chosen and must be
        // skipped all the same.
        z.waehle(OvlTag::Tel, "0911 123").add(OvlTag::EMail, "a@b.de", 0).waehle(OvlTag::RNr, "uuid")
            .waehle(OvlTag::BInst, "Bank X").waehle(OvlTag::FAmt, "FA Y").waehle(OvlTag::Titel, "Dr.");
        QVERIFY(uebernehme(z));
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_Telefon"), QStringLiteral("0911 123"));
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_Titel"), QStringLiteral("Dr."));
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_eMail"), QString());
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_OVLWebPortalReferenzID"), QString());
        // Looks for the whole elements: the skipped bank name and tax office must not even leave
        // an empty element behind.
        QVERIFY(!element("Ad_[M]\\Ad0020_"));
        QVERIFY(!element("Ad_[M]\\Ad0031_"));
        QCOMPARE(element("Aa_[M]\\Aa0001_")->getEditingStatus(), 5);
    }

    // The member number becomes the client number only when that is empty.
    void memberNumberFillsAnEmptyClientNumber_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty") << "" << "4711";
        QTest::newRow("kept") << "K-1" << "K-1";
    }
    void memberNumberFillsAnEmptyClientNumber()
    {
        QFETCH(QString, before);
        stpfl();
        fall()->setValueAt("Aa_[M]\\Aa0001_\\aa1_Mandantennummer", DatenTyp(before));
        QVERIFY(uebernehme(Zeilen().waehle(OvlTag::MGNr, "4711")));
        // The portal's own field takes the member number in both rows; only the general client
        // number depends on what was there before.
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_OVLWebPortalMandantennummer"), QStringLiteral("4711"));
        QTEST(wert("Aa_[M]\\Aa0001_\\aa1_Mandantennummer"), "after");
    }

    void taxIdsAreGrouped_data()
    {
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QString>("stored");
        // The blanks are dropped before the digits are counted: "1 2345 678901" becomes
        // 12345678901 and is stored in groups of 2, 3, 3 and 3.
        QTest::newRow("11 digits, irregular blanks") << "1 2345 678901" << "12 345 678 901";
        QTest::newRow("11 digits, none") << "12345678901" << "12 345 678 901";
        QTest::newRow("10 digits stay as they came") << "12 3456 7890" << "12 3456 7890";
    }
    void taxIdsAreGrouped()
    {
        QFETCH(QString, portal);
        stpfl();
        // The partner's data are in place before the import here; how the import sets up a missing
        // partner is left to partnerDataSetUpTheMarriage.
        fall()->setValueAt("Aa_[M]\\Aa0006_\\aa6_Vorname", DatenTyp("Erika"));
        QVERIFY(uebernehme(Zeilen().waehle(OvlTag::StID, portal).waehle(OvlTag::StIDP, portal)));
        QTEST(wert("Aa_[M]\\Aa0001_\\aa1_IdentifikationsnummerString"), "stored");
        QTEST(wert("Aa_[M]\\Aa0006_\\aa6_IdentifikationsnummerString"), "stored");
    }

    // A foreign country code sends the address to the foreign fields; "XK" is stored as "RS_KM".
    void foreignAddress()
    {
        stpfl();
        Zeilen z;
        z.waehle(OvlTag::Land, "XK").waehle(OvlTag::Str, "Rruga 5").waehle(OvlTag::PLZ, "10000").waehle(OvlTag::Ort, "Prishtina");
        QVERIFY(uebernehme(z));
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_Land_ISO3166_ALPHA2"), QStringLiteral("RS_KM"));
        QVERIFY(fall()->value("Aa_[M]\\Aa0001_\\aa1_hatWohnsitzImAusland").toBool());
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_AuslandStaat"), QStringLiteral("Kosovo"));
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_AuslandStrasse"), QStringLiteral("Rruga 5"));
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_AuslandPostleitzahl"), QStringLiteral("10000"));
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_AuslandWohnort"), QStringLiteral("Prishtina"));
        // The domestic fields stay empty. The postcode 10000 has five digits like a German one, so
        // the empty Bundesland also shows that no state is derived from a foreign postcode.
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_Strasse_Zusammengesetzt"), QString());
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_Postleitzahl"), QString());
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_Bundesland"), QString());
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_Hausnummer"), QString());
    }

    // "DE" or no country row: the domestic fields, the street split and rebuilt, the state from the
    // postcode.
    void domesticAddress_data()
    {
        QTest::addColumn<QString>("land");
        QTest::newRow("DE") << "DE";
        QTest::newRow("no country row") << "";
    }
    void domesticAddress()
    {
        QFETCH(QString, land);
        stpfl();
        Zeilen z;
        // The missing blank and the capital letter are deliberate. "Hauptstr.12 A" is split into
        // "Hauptstr.", the number 12 and its suffix, then rebuilt with one blank and a small
        // letter as "Hauptstr. 12a".
        z.waehle(OvlTag::Str, "Hauptstr.12 A").waehle(OvlTag::PLZ, "90402").waehle(OvlTag::Ort, "Nürnberg");
        // An empty text in the table means that no country row is added at all, not that a row
        // with an empty value is.
        if (!land.isEmpty())
            z.waehle(OvlTag::Land, land);
        QVERIFY(uebernehme(z));
        QVERIFY(!fall()->value("Aa_[M]\\Aa0001_\\aa1_hatWohnsitzImAusland").toBool());
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_Strasse"), QStringLiteral("Hauptstr."));
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_Hausnummer"), QStringLiteral("12"));
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_HausnummerZusammengesetzt"), QStringLiteral("12a"));
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_Strasse_Zusammengesetzt"), QStringLiteral("Hauptstr. 12a"));
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_Postleitzahl"), QStringLiteral("90402"));
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_Wohnort"), QStringLiteral("Nürnberg"));
        QCOMPARE(fall()->value("Aa_[M]\\Aa0001_\\aa1_Bundesland").toInt(), int(QOR::BAYERN));
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_AuslandStrasse"), QString());
    }

    // Partner data in a case without partner set up the marriage; the same salutation would be a
    // partnership, which from 1 October 2017 on counts as a marriage.
    void partnerDataSetUpTheMarriage_data()
    {
        QTest::addColumn<QString>("anredeP");
        QTest::addColumn<bool>("converted");
        QTest::newRow("same salutation") << "Herr" << true;
        QTest::newRow("other salutation") << "Frau" << false;
    }
    void partnerDataSetUpTheMarriage()
    {
        QFETCH(QString, anredeP);
        stpfl("Herr");
        // The taxpayer's address has to be there before the import, since the new partner is
        // expected to receive a copy of the street and postcode.
        fall()->setValueAt("Aa_[M]\\Aa0001_\\aa1_Strasse", DatenTyp("Weg"));
        fall()->setValueAt("Aa_[M]\\Aa0001_\\aa1_Postleitzahl", DatenTyp("90402"));
        QString meldung;
        QVERIFY(uebernehme(Zeilen().waehle(OvlTag::AnredeP, anredeP).waehle(OvlTag::VNameP, "Kim"), &meldung));
        QVERIFY(meldung.isEmpty());
        QCOMPARE(fall()->value("Aa_[M]\\Aa0001_\\aa1_Familienstand").toInt(), 1);
        QCOMPARE(wert("Aa_[M]\\Aa0001_\\aa1_FamilienstandString"), QStringLiteral("verheiratet"));
        // The expected date is the last day before the year 2020 set in init(). It lies after 1
        // October 2017, which is why two equal salutations give a converted partnership.
        QCOMPARE(fall()->value("Aa_[M]\\Aa0001_\\aa1_VerheiratetSeit").toDate(), zDate(2019, 12, 31));
        QTEST(fall()->value("Aa_[M]\\Aa0001_\\aa1_LebenspartnerschaftUmgewandelt").toBool(), "converted");
        QCOMPARE(wert("Aa_[M]\\Aa0006_\\aa6_Anrede"), anredeP);
        QCOMPARE(wert("Aa_[M]\\Aa0006_\\aa6_Vorname"), QStringLiteral("Kim"));
        QCOMPARE(wert("Aa_[M]\\Aa0006_\\aa6_Strasse"), QStringLiteral("Weg"));
        QCOMPARE(wert("Aa_[M]\\Aa0006_\\aa6_Postleitzahl"), QStringLiteral("90402"));
    }

    // Without the taxpayer's personal data the partner rows wait, with a message; the rest is written.
    void partnerWaitsForTheTaxpayer()
    {
        // stpfl() is left out on purpose, so the taxpayer has no personal data.
        QString meldung;
        // The result is true although the partner row was not written. A caller learns of waiting
        // rows from the message, not from the return value.
        QVERIFY(uebernehme(Zeilen().waehle(OvlTag::VNameP, "Kim").waehle(OvlTag::BBIC, "COBADEFFXXX"), &meldung));
        // The message still contains the macro in its unreplaced form.
        QVERIFY(meldung.startsWith("Die Daten vom $EHEPARTNER_UNBESTIMMT können erst importiert werden"));
        QVERIFY(!element("Aa_[M]\\Aa0006_"));
        QCOMPARE(wert("Ad_[M]\\Ad0020_\\ad20_BIC"), QStringLiteral("COBADEFFXXX"));
    }

    // The taxpayer as account holder writes nothing; another holder is written, the switch cleared.
    void accountHolder()
    {
        stpfl();
        // schreibeInFall returns true here too: a holder who is the taxpayer counts as handled,
        // although nothing is stored.
        QVERIFY(OvlWebPortal().schreibeInFall(fall(), OvlTag::BInh, Zeilen().waehle(OvlTag::BInh, "Max Muster").map));
        QVERIFY(!element("Ad_[M]\\Ad0020_"));
        // Set to true first, so that the last check proves the switch was cleared. This line has
        // to follow the check for a missing Ad0020_, because it creates that element.
        fall()->setValueAt("Ad_[M]\\Ad0020_\\ad20_binSelberKontoinhaber", DatenTyp::fromBool(true));
        QVERIFY(OvlWebPortal().schreibeInFall(fall(), OvlTag::BInh, Zeilen().waehle(OvlTag::BInh, "Eva Muster").map));
        QCOMPARE(wert("Ad_[M]\\Ad0020_\\ad20_anderePerson"), QStringLiteral("Eva Muster"));
        QVERIFY(!fall()->value("Ad_[M]\\Ad0020_\\ad20_binSelberKontoinhaber").toBool());
    }

    void ibanWithBank_data()
    {
        QTest::addColumn<QString>("iban");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("blz");
        QTest::addColumn<QString>("bank");
        // In a German IBAN the eight digits after the check digits are the bank code, here
        // 37040044, and the bank's name is found from it. The next row differs only in its check
        // digits, 88 instead of 89.
        QTest::newRow("valid German") << "DE89 3704 0044 0532 0130 00" << true << "37040044" << "Commerzbank";
        QTest::newRow("wrong check digits") << "DE88 3704 0044 0532 0130 00" << false << "alt" << "alt";
        QTest::newRow("valid foreign") << "AT61 1904 3002 3457 3201" << true << "alt" << "alt";
    }
    void ibanWithBank()
    {
        QFETCH(QString, iban);
        stpfl();
        // Old values are stored beforehand so that fields left alone can be told from fields that
        // were emptied.
        fall()->setValueAt("Ad_[M]\\Ad0020_\\ad20_Bankleitzahl", DatenTyp("alt"));
        fall()->setValueAt("Ad_[M]\\Ad0020_\\ad20_Bankbezeichnung", DatenTyp("alt"));
        QVERIFY(uebernehme(Zeilen().waehle(OvlTag::BIBAN, iban)));
        // The IBAN is stored even when it is invalid, once as it came and once without blanks;
        // only the validity flag and the bank fields depend on the check.
        QCOMPARE(wert("Ad_[M]\\Ad0020_\\ad20_IBAN_Eingabe"), iban);
        QCOMPARE(wert("Ad_[M]\\Ad0020_\\ad20_IBAN"), QString(iban).remove(' '));
        QTEST(fall()->value("Ad_[M]\\Ad0020_\\ad20_IBAN_gueltig").toBool(), "valid");
        QTEST(wert("Ad_[M]\\Ad0020_\\ad20_Bankleitzahl"), "blz");
        QTEST(wert("Ad_[M]\\Ad0020_\\ad20_Bankbezeichnung"), "bank");
    }

    // The tax number finds its tax office; one it cannot be told from leaves the office alone.
    void taxNumberFindsTheOffice_data()
    {
        QTest::addColumn<QString>("stnr");
        QTest::addColumn<int>("land");
        QTest::addColumn<QString>("faNr");
        QTest::addColumn<QString>("faName");
        // The Bavarian form starts with 181, which becomes office 9181 with the help of the state
        // in the case. The 13 digits begin with the office number 2893 and need no state.
        QTest::newRow("Bavarian form") << "181/815/08155" << 2 << "9181" << "Finanzamt Nürnberg-Nord";
        QTest::newRow("13 digits") << "2893081508152" << 0 << "2893" << "Finanzamt Stuttgart I";
        QTest::newRow("unknown form") << "12/34" << 2 << "" << "";
    }
    void taxNumberFindsTheOffice()
    {
        QFETCH(QString, stnr);
        QFETCH(int, land);
        stpfl();
        // 0 in the table leaves the state unset, so the number alone has to lead to the office.
        if (land)
            fall()->setValueAt("Ad_[M]\\Ad0031_\\ad31_Bundesland", DatenTyp(land));
        QVERIFY(uebernehme(Zeilen().waehle(OvlTag::StNr, stnr)));
        // The tax number is stored unchanged in every row, even when no office can be found for
        // it.
        QCOMPARE(wert("Ad_[M]\\Ad0031_\\ad31_Vezavenummer.Beide"), stnr);
        QTEST(wert("Ad_[M]\\Ad0031_\\ad31_FaNr"), "faNr");
        QTEST(wert("Ad_[M]\\Ad0031_\\ad31_FaName"), "faName");
    }
};

QTEST_MAIN(TstOvlWebPortalFall)
#include "tst_ovlwebportalfall.moc"
