/*
 * Qt Test cases for WebStatisticCase, which turns one JSON case file into typed sections, and for
 * the functions that classify its values. Most tests parse literal JSON or the bytes of a
 * CaseBuilder and then look at one section; others build a section straight from a QJsonObject.
 * Three levels of tolerance run through them: a broken document makes the whole case invalid, a
 * value of the wrong kind falls back to its default, and unusable list items are dropped or left
 * empty. The later tests cover derived results such as family categories, income kinds and months
 * of wage cards.
 */
#include "casefilegenerator.h"

#include "webstatistic/webstatisticcase.h"

#include <QtTest>

using webstat::EuroType;
using wstest::CaseBuilder;
using Person = WebStatisticCase::Person;

namespace {
// The path is a mere label here, as the JSON is passed in directly; invalidFiles checks that an
// invalid case does not keep it.
WebStatisticCase parse(const QByteArray &json) { return WebStatisticCase::fromJson(json, QStringLiteral("fall.json")); }
WebStatisticCase parse(const CaseBuilder &b) { return parse(b.bytes()); }

// Builds the income section alone, so the tests need no surrounding case document.
WebStatisticCase::Einkuenfte einkuenfte(const QJsonObject &o) { return WebStatisticCase::Einkuenfte(o); }
} // namespace

class TstWebStatisticCase : public QObject
{
    Q_OBJECT

private slots:
    void invalidFiles_data();
    void invalidFiles();
    void unreadableFile();
    void valueKinds_data();
    void valueKinds();
    void defaults();
    void childrenAndCards();
    void businessObjectsNeedTheirFlag();
    void noticeNumbers();
    void dataPathNormalisation();
    void familyCategories_data();
    void familyCategories();
    void categoryTables();
    void incomeKinds();
    void employeeTest_data();
    void employeeTest();
    void cardOperations_data();
    void cardOperations();
    void occupationalGroups();
    void retrievalKind();
};

void TstWebStatisticCase::invalidFiles_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");
    // An empty object is a valid case with defaults throughout. The top level has to be an object,
    // so a well-formed array is rejected like garbage.
    QTest::newRow("object") << QByteArray("{}") << true;
    QTest::newRow("opening brace only") << QByteArray("{") << false;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("array top level") << QByteArray("[]") << false;
    QTest::newRow("garbage") << QByteArray("kein json") << false;
}

void TstWebStatisticCase::invalidFiles()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, valid);
    const WebStatisticCase c = parse(json);
    QCOMPARE(c.isValid(), valid);
    // The path doubles as a sign of success: it is set exactly when the case is valid.
    QCOMPARE(c.filePath().isEmpty(), !valid);
}

void TstWebStatisticCase::unreadableFile()
{
    // The constructor with a path reads the file itself; a missing file gives an invalid case.
    QVERIFY(!WebStatisticCase(QStringLiteral("/gibt/es/nicht.json")).isValid());
    wstest::CaseFolder folder;
    const QString path = folder.add(CaseBuilder().erstattung("12,00"));
    const WebStatisticCase c(path);
    QVERIFY(c.isValid());
    QCOMPARE(c.filePath(), path);
    QCOMPARE(c.vezaveWerte().NachzahlungErstattung.cents(), qint64(1200));
}

void TstWebStatisticCase::valueKinds_data()
{
    QTest::addColumn<QByteArray>("fallInfo");
    QTest::addColumn<int>("geoeffnet");
    QTest::addColumn<bool>("passwort");
    QTest::newRow("int") << QByteArray(R"({"AnzahlFallGeoeffnet": 3, "Passwortschutz": true})") << 3 << true;
    // JSON has a single number type, so 3.0 is accepted as the int 3. A fraction, a text or a
    // number beyond 2147483647 gives 0, without rounding, conversion or clipping.
    QTest::newRow("whole double") << QByteArray(R"({"AnzahlFallGeoeffnet": 3.0})") << 3 << false;
    QTest::newRow("fraction") << QByteArray(R"({"AnzahlFallGeoeffnet": 3.5})") << 0 << false;
    QTest::newRow("string") << QByteArray(R"({"AnzahlFallGeoeffnet": "3", "Passwortschutz": "true"})") << 0 << false;
    QTest::newRow("out of range") << QByteArray(R"({"AnzahlFallGeoeffnet": 3000000000})") << 0 << false;
    // Only a real JSON true sets a bool; neither 1 nor the text "true" does.
    QTest::newRow("number as bool") << QByteArray(R"({"Passwortschutz": 1})") << 0 << false;
    // A section of the wrong kind leaves its fields at their defaults and the case stays valid.
    QTest::newRow("section not an object") << QByteArray(R"("text")") << 0 << false;
}

void TstWebStatisticCase::valueKinds()
{
    QFETCH(QByteArray, fallInfo);
    QFETCH(int, geoeffnet);
    QFETCH(bool, passwort);
    // The row is spliced in as the value of FallInfo, so it has to be a complete JSON value; the
    // last row is therefore a quoted text.
    const WebStatisticCase c = parse("{\"FallInfo\": " + fallInfo + "}");
    QVERIFY(c.isValid());
    QCOMPARE(c.fallInfo().AnzahlFallGeoeffnet, geoeffnet);
    QCOMPARE(c.fallInfo().Passwortschutz, passwort);
}

void TstWebStatisticCase::defaults()
{
    const WebStatisticCase c = parse(R"({"VezaveWerte": {"NachzahlungErstattung": 99.95}, "AbgabeWerte": {"Abgegeben": 1}})");
    QVERIFY(c.vezaveWerte().NachzahlungErstattung.isEmpty());  // a JSON number is never money
    QCOMPARE(c.vezaveWerte().BundeslandVezavepflichtiger, 17);
    QCOMPARE(c.vezaveWerte().BundeslandNameVezavepflichtiger, QStringLiteral("Kein Bundesland"));
    // A parsed case without a marital status has an empty text, while a default-constructed
    // Grunddaten says "ledig". The two must not be taken for each other.
    QCOMPARE(c.grunddaten().FamilienstandString, QString());
    QCOMPARE(WebStatisticCase::Grunddaten().FamilienstandString, QStringLiteral("ledig"));
    QCOMPARE(c.grunddaten().AlterStpfl, -1);
    QVERIFY(!c.abgabeWerte().Abgegeben);

    // The file holds just the number of the state; its name is derived while parsing, for the
    // default 17 as well as for 1.
    const WebStatisticCase bayern = parse(R"({"VezaveWerte": {"BundeslandVezavepflichtiger": 1, "NachzahlungErstattung": "1.234,56 €"}})");
    QCOMPARE(bayern.vezaveWerte().BundeslandNameVezavepflichtiger, QStringLiteral("Bayern"));
    QCOMPARE(bayern.vezaveWerte().NachzahlungErstattung.cents(), qint64(123456));
}

void TstWebStatisticCase::childrenAndCards()
{
    CaseBuilder b;
    // These three children are replaced by the set call below, which writes the same array;
    // otherwise the first child found would not be the one aged 4.
    b.kind(0, "leiblich").kind(-1).kind(7, QString(), QString(), true);
    // The child without an age and the bare 5 are dropped. Age 0 is a real age, so that child
    // stays and moves up to index 1.
    b.set("Grunddaten", "Kinder", QJsonArray({QJsonObject{{"Alter", 4}}, QJsonObject{{"Behinderung", true}}, 5,
                                                QJsonObject{{"Alter", 0}, {"KindartStpfl", "Pflegekind"}}}));
    // Dates need two-digit days and months and must exist in the calendar. "1.1.2020", an empty
    // end and 31.02.2020 each cost the whole card, so of the four just the one with 2,00 is left.
    // The first argument selects the partner's list.
    b.karte(false, "1.1.2020", "31.12.2020", "1,00");
    b.karte(false, "01.01.2020", "31.12.2020", "2,00", 3, 14);
    b.karte(false, "01.01.2020", "", "3,00");
    b.karte(true, "31.02.2020", "31.12.2020", "4,00");
    const WebStatisticCase c = parse(b);
    const auto &kinder = c.grunddaten().Kinder;
    QCOMPARE(kinder.size(), 2);
    QCOMPARE(kinder[0].Alter, 4);
    QCOMPARE(kinder[1].KindartStpfl, QStringLiteral("Pflegekind"));
    const auto &karten = c.lohnvezaveKarten().LohnvezaveKartenStpfl;
    QCOMPARE(karten.size(), 1);
    QCOMPARE(karten[0].Vezaveklasse, 3);
    QCOMPARE(karten[0].BerufsgruppeText, QStringLiteral("Praktikant, Schüler im Praktikum, Student im Praktikum"));
    QCOMPARE(karten[0].Bruttoarbeitslohn.cents(), qint64(200));
    QVERIFY(c.lohnvezaveKarten().LohnvezaveKartenPartner.isEmpty());
}

void TstWebStatisticCase::businessObjectsNeedTheirFlag()
{
    // A nested business object is read only if its "Vorhanden" flag is true. The second business
    // has values but no flag, and the side job has the flag set to false, so both keep their
    // defaults. The number of further businesses needs no flag. The key "ErsterLuFBetriebbWerte"
    // with its double b must be spelled exactly so.
    const WebStatisticCase c = parse(R"({"GewerbeWerte": {"GewerbebetriebeVezavepflichtiger": {
        "ErsterGewerbebetriebVorhanden": true, "ErsterGewerbebetriebWerte": {"Photovoltaik": true, "EurNach": 2},
        "ZweiterGewerbebetriebWerte": {"Photovoltaik": true}, "WeitereGewerbebetriebeAnzahl": 4},
        "LuFEhepartner": {"ErsterLuFBetriebVorhanden": true, "ErsterLuFBetriebbWerte": {"LuFForstwirteVorhanden": true}},
        "FreiberuflichVezavepflichtiger": {"NebenberuflichVorhanden": false, "NebenberuflichWerte": {"Ehrenamt": true}}}})");
    const auto &g = c.gewerbeWerte().GewerbebetriebeVezavepflichtiger;
    QVERIFY(g.ErsterGewerbebetriebWerte.Photovoltaik);
    QCOMPARE(g.ErsterGewerbebetriebWerte.EurNach, 2);
    QVERIFY(!g.ZweiterGewerbebetriebWerte.Photovoltaik);
    QCOMPARE(g.WeitereGewerbebetriebeAnzahl, 4);
    QVERIFY(c.gewerbeWerte().LuFEhepartner.ErsterLuFBetriebbWerte.LuFForstwirteVorhanden);
    QVERIFY(!c.gewerbeWerte().FreiberuflichVezavepflichtiger.NebenberuflichWerte.Ehrenamt);
}

void TstWebStatisticCase::noticeNumbers()
{
    // A notice number has to be text with more than blanks in it, which drops "b" and "c". The one
    // that remains is stored untrimmed, together with its key.
    const WebStatisticCase c = parse(R"({"BescheidWerte": {"BescheidnummernEhepartner": {"b": "  ", "a": "4711 ", "c": 5},
        "BescheidWertVezavepflichtiger": "80,00"}})");
    const auto &n = c.bescheidWerte().BescheidnummernEhepartner;
    QCOMPARE(n.size(), 1);
    QCOMPARE(n[0].first, QStringLiteral("a"));
    QCOMPARE(n[0].second, QStringLiteral("4711 "));
    // Amounts of the notice are read even if it is not marked as retrieved.
    QVERIFY(!c.bescheidWerte().BescheidAbgerufen);
    QCOMPARE(c.bescheidWerte().BescheidWertVezavepflichtiger.cents(), qint64(8000));
}

void TstWebStatisticCase::dataPathNormalisation()
{
    const WebStatisticCase c = parse(R"({"DialogWerte": {
        "GefuellteDatenpfade": ["Kind_[M]\\Kind0001_{2@3}\\k1_Name", "Kind_[M]\\Kind0001_{7}\\k1_Name", 5],
        "GefuellteControls": ["Dlg\\Seite{3}\\Feld", "Dlg\\Seite{4@1}\\Feld", "Dlg\\Seite{1}\\Knopf", "Einzeln"]}})");
    const auto &d = c.dialogWerte();
    // The raw list keeps its length: the 5 stays as an empty text, so positions still match the
    // file.
    QCOMPARE(d.GefuellteDatenpfade.size(), 3);
    QCOMPARE(d.GefuellteDatenpfade[2], QString());
    // {2@3} and {7} both become {1@1}, which leaves one path plus the empty one.
    QCOMPARE(d.GefuellteDatenpfadeNormiert, QStringList({"Kind_[M]\\Kind0001_{1@1}\\k1_Name", QString()}));
    // Names are counted on the raw entries, so the two paths that became one still give 2.
    QCOMPARE(d.DatenpfadNamenAnzahl.value("k1_Name"), 2);
    QCOMPARE(d.GefuellteControlsNormiert.size(), 3);
    // Controls are grouped under the part before the last, without its index. "Feld" occurs under
    // Seite{3} and Seite{4@1} but is listed once. "Einzeln" has no part before it and therefore
    // opens no group.
    QCOMPARE(d.ControlNamenJeTeil.value("Seite"), QStringList({"Feld", "Knopf"}));
    QCOMPARE(d.ControlNamenJeTeil.size(), 1);
}

void TstWebStatisticCase::familyCategories_data()
{
    QTest::addColumn<int>("familienstand");
    QTest::addColumn<bool>("gleich");
    QTest::addColumn<QString>("anrede");
    QTest::addColumn<int>("kategorie");
    QTest::newRow("ledig") << 0 << false << "Frau" << 3;
    QTest::newRow("verheiratet") << 1 << false << "Herr" << 4;
    // The same-sex flag splits status 1 by salutation. The comparison is exact: whatever is not
    // "Herr", be it "herr" or an empty text as in the widowed row, takes the female category.
    QTest::newRow("gleich Herr") << 1 << true << "Herr" << 6;
    QTest::newRow("gleich Frau") << 1 << true << "Frau" << 7;
    QTest::newRow("gleich herr klein") << 1 << true << "herr" << 7;
    QTest::newRow("verwitwet m") << 2 << false << "Herr" << 24;
    QTest::newRow("verwitwet w") << 2 << false << "" << 25;
    QTest::newRow("geschieden") << 3 << false << "Herr" << 12;
    QTest::newRow("getrennt") << 4 << false << "Frau" << 19;
    QTest::newRow("partnerschaft") << 5 << false << "Herr" << 9;
    // 6 lies within the range 0 to 9 but has no category, so it gives 0 just like -1 and 10.
    QTest::newRow("6") << 6 << false << "Herr" << 0;
    QTest::newRow("getrennte lps") << 7 << false << "Frau" << 22;
    QTest::newRow("aufgehoben") << 8 << false << "Herr" << 15;
    QTest::newRow("verwitwete lps") << 9 << false << "Frau" << 28;
    QTest::newRow("negative") << -1 << false << "Herr" << 0;
    QTest::newRow("above 9") << 10 << false << "Herr" << 0;
}

void TstWebStatisticCase::familyCategories()
{
    QFETCH(int, familienstand);
    QFETCH(bool, gleich);
    QFETCH(QString, anrede);
    QFETCH(int, kategorie);
    const WebStatisticCase c = parse(CaseBuilder().familienstand(familienstand, anrede, gleich));
    QCOMPARE(c.grunddaten().familienstandKategorie(), kategorie);
    // Status 1 and 5 form a couple; the separated and widowed ones do not.
    QCOMPARE(c.grunddaten().isEhepaar(), familienstand == 1 || familienstand == 5);
}

void TstWebStatisticCase::categoryTables()
{
    QCOMPARE(familienstandKategorieText(0), QStringLiteral("Kein"));
    QCOMPARE(familienstandKategorieText(7), QStringLiteral("Gleichgeschlechtliche Ehe (weiblich)"));
    QCOMPARE(familienstandKategorieText(29), QStringLiteral("Insgesamt"));
    // Category numbers run from 0 to 29. Beyond that the text falls back to that of category 0.
    QCOMPARE(familienstandKategorieText(30), QStringLiteral("Kein"));
    QCOMPARE(familienstandKategorieSchluessel(20), QStringLiteral("LPS_GETRENNT"));
    QCOMPARE(familienstandKategorieSchluessel(5), QStringLiteral("KEINFAMILIENSTAND"));
    // This is the way back from category to status: 26 belongs to status 9, as do 24 and 25 to
    // status 2 in the rows above. Category 1 gives 6, the status that has no category of its own.
    QCOMPARE(familienstandKategorieCode(26), 9);
    QCOMPARE(familienstandKategorieCode(1), 6);
    // Pairs of category and group. The male and female variants lead to their common group, for
    // example 6 and 7 to 5. A group itself, such as 5, has no further parent and gives -1, and so
    // do categories without variants like 4.
    const QList<QPair<int, int>> parents{{6, 5}, {7, 5}, {9, 8}, {10, 8}, {12, 11}, {16, 14}, {18, 17},
                                         {22, 20}, {24, 23}, {27, 26}, {28, 26}, {5, -1}, {4, -1}, {29, -1}};
    for (const auto &p : parents)
        QCOMPARE(familienstandBasisKategorie(p.first), p.second);
    // 1 stands for a single person, 2 for a couple and -1 for neither. A widowed partner (28)
    // counts as single again.
    QCOMPARE(familienstandSinglePaar(3), 1);
    QCOMPARE(familienstandSinglePaar(28), 1);
    QCOMPARE(familienstandSinglePaar(10), 2);
    QCOMPARE(familienstandSinglePaar(0), -1);
}

void TstWebStatisticCase::incomeKinds()
{
    // The gross wage alone does not make an income kind; the kinds come from the income amounts.
    QCOMPARE(einkuenfte({{"NichtselbstaendigeArbeitBruttoarbeitslohn", "500,00"}}).einkunftsarten(), 0);
    QCOMPARE(einkunftsartenText(0), QStringLiteral("Keine"));
    // The kinds are bits, and the text names them from the lowest bit up: 18 = 2 + 16 gives
    // business and employee. The bit 256 has no name and is ignored.
    QCOMPARE(einkunftsartenText(18), QStringLiteral("Gewerbebetrieb+Arbeitnehmer"));
    QCOMPARE(einkunftsartenText(255 | 256),
             QStringLiteral("LuF+Gewerbebetrieb+Selbstaendig+Vermieter+Arbeitnehmer+Kapitalvermögen+Sonstige+Ausländische"));
    const auto e = einkuenfte({{"LandUndForstwirtschaft", "1,00"}, {"Gewerbebetrieb", "2,00"},
                               {"AuslaendischeEinkuenfteProgressionsvorbehalt", "-3,00"},
                               {"NichtselbstaendigeArbeitAngesetzteWerbungskosten", "1000,00"}});
    // Farming sets 1, business 2 and foreign income 128, even with a negative amount. Expenses set
    // no bit, so 16 is missing.
    QCOMPARE(e.einkunftsarten(), 1 | 2 | 128);
    // The question is meant for one kind at a time. 3 combines two bits that are both set, and
    // still the answer is false.
    QVERIFY(!e.hatEinkunftsart(3));
    QVERIFY(e.hatEinkunftsart(128));
    // 1 + 2 - 3 = 0: foreign income enters the sum with its sign, and the 1000,00 of expenses stay
    // out.
    QCOMPARE(e.summe().cents(), qint64(0));
    QCOMPARE(e.auslaendischeSumme().cents(), qint64(-300));
}

void TstWebStatisticCase::employeeTest_data()
{
    QTest::addColumn<QJsonObject>("income");
    QTest::addColumn<bool>("lohnNoetig");
    QTest::addColumn<bool>("arbeitnehmer");
    // The flag decides about a case without wages: with it the answer is no, without it an empty
    // income still passes.
    QTest::newRow("wage required, none") << QJsonObject() << true << false;
    QTest::newRow("nothing at all") << QJsonObject() << false << true;
    QTest::newRow("wage") << QJsonObject{{"NichtselbstaendigeArbeit", "100,00"}} << true << true;
    // The limits are inclusive and exact to the cent: 801,00 of capital income or 2.400,00 from
    // self-employment still pass, one cent more does not. For business and foreign income even one
    // euro, gained or lost, is enough to fail.
    QTest::newRow("capital 801") << QJsonObject{{"Kapitalvermoegen", "801,00"}} << false << true;
    QTest::newRow("capital 801.01") << QJsonObject{{"Kapitalvermoegen", "801,01"}} << false << false;
    QTest::newRow("self 2400") << QJsonObject{{"SelbstaendigeArbeit", "2.400,00"}} << false << true;
    QTest::newRow("self 2400.01") << QJsonObject{{"SelbstaendigeArbeit", "2400,01"}} << false << false;
    QTest::newRow("negative business") << QJsonObject{{"Gewerbebetrieb", "-1,00"}} << false << false;
    QTest::newRow("foreign") << QJsonObject{{"AuslaendischeEinkuenfteGewerblicheBetriebe", "1,00"}} << false << false;
}

void TstWebStatisticCase::employeeTest()
{
    QFETCH(QJsonObject, income);
    QFETCH(bool, lohnNoetig);
    QFETCH(bool, arbeitnehmer);
    QCOMPARE(einkuenfte(income).isArbeitnehmerFall(lohnNoetig), arbeitnehmer);
}

void TstWebStatisticCase::cardOperations_data()
{
    QTest::addColumn<QStringList>("periods");  // "von-bis-brutto"
    QTest::addColumn<int>("months");
    QTest::addColumn<bool>("overlap");
    QTest::addColumn<qint64>("perMonthCents");
    QTest::newRow("none") << QStringList() << 0 << false << qint64(0);
    // June is on both cards but counts once, so the months are 12 and not 13. The average is
    // 1300,00 / 12 = 108.33.
    QTest::newRow("halves overlap") << QStringList({"01.01.2020-30.06.2020-600,00", "01.06.2020-31.12.2020-700,00"})
                                    << 12 << true << qint64(10833);
    QTest::newRow("halves apart") << QStringList({"01.01.2020-30.06.2020-600,00", "01.07.2020-31.12.2020-600,00"})
                                  << 12 << false << qint64(10000);
    // Both ends belong to the period, so one shared day is an overlap. 2,00 over 7 months is 28.57
    // cents, rounded to 29.
    QTest::newRow("shared border day") << QStringList({"01.01.2020-30.06.2020-1,00", "30.06.2020-31.07.2020-1,00"})
                                       << 7 << true << qint64(29);
    // A month touched by a single day counts in full: March, April and May make 3, hence 100,00
    // per month.
    QTest::newRow("part of a month counts") << QStringList({"15.03.2020-02.05.2020-300,00"}) << 3 << false << qint64(10000);
    QTest::newRow("other year") << QStringList({"01.01.2019-31.12.2019-100,00"}) << 0 << false << qint64(0);
    QTest::newRow("end before start") << QStringList({"01.12.2020-01.01.2020-100,00"}) << 0 << false << qint64(0);
    // The cards that collide are not neighbours in the list, so comparing each card with just the
    // next one would miss them.
    QTest::newRow("third overlaps first") << QStringList({"01.01.2020-31.01.2020-1,00", "01.03.2020-31.03.2020-1,00",
                                                          "15.01.2020-20.01.2020-1,00"})
                                          << 2 << true << qint64(150);
}

void TstWebStatisticCase::cardOperations()
{
    QFETCH(QStringList, periods);
    QFETCH(int, months);
    QFETCH(bool, overlap);
    QFETCH(qint64, perMonthCents);
    CaseBuilder b;
    for (const QString &p : periods) {
        // The hyphen separates the three parts, so the amounts in the rows have to be without a
        // minus sign.
        const QStringList parts = p.split('-');
        b.karte(true, parts[0], parts[1], parts[2]);
    }
    const WebStatisticCase c = parse(b);
    const auto &k = c.lohnvezaveKarten();
    // -1 is no possible month count, so the comparison below proves that monate wrote to n. The
    // function itself returns true for a full twelve months, and it accepts nullptr if the number
    // is not wanted.
    int n = -1;
    QCOMPARE(k.monate(Person::Partner, &n), months == 12);
    QCOMPARE(n, months);
    QVERIFY(!k.monate(Person::Vezavepflichtiger, nullptr));
    QCOMPARE(k.hatUeberschneidung(Person::Partner), overlap);
    QCOMPARE(k.bruttoProMonat(Person::Partner).cents(), perMonthCents);
    // Without a counted month there is nothing to divide by and the average is left empty. The sum
    // is empty only without any card: the 2019 card and the one with its end before its start are
    // still added up.
    QCOMPARE(k.bruttoProMonat(Person::Partner).isEmpty(), months == 0);
    QCOMPARE(k.bruttoSumme(Person::Partner).isEmpty(), periods.isEmpty());
}

void TstWebStatisticCase::occupationalGroups()
{
    QCOMPARE(WebStatisticCase::berufsgruppeText(0), QStringLiteral("Angestellter, Arbeiter (auch Altersteilzeit)"));
    QCOMPARE(WebStatisticCase::berufsgruppeText(17), QStringLiteral("Pensionär"));
    // The numbers have gaps; one without a group gives an empty text.
    QCOMPARE(WebStatisticCase::berufsgruppeText(3), QString());
    // A card that names no group is treated as group 0 and gets its text.
    const WebStatisticCase c = parse(CaseBuilder().set("LohnvezaveKarten", "LohnvezaveKartenStpfl",
                                                       QJsonArray({QJsonObject{{"Von", "01.01.2020"}, {"Bis", "31.01.2020"}}})));
    QCOMPARE(c.lohnvezaveKarten().LohnvezaveKartenStpfl[0].BerufsgruppeText,
             QStringLiteral("Angestellter, Arbeiter (auch Altersteilzeit)"));
}

void TstWebStatisticCase::retrievalKind()
{
    QCOMPARE(WebStatisticCase::OrvikAbrufWerte().abrufArt(), 0);
    // ASt counts set bit 1 and VaSt counts set bit 2, whichever person they belong to, so one of
    // each gives 3.
    QCOMPARE(WebStatisticCase::OrvikAbrufWerte({{"AnzahlVaStKind", 1}}).abrufArt(), 2);
    QCOMPARE(WebStatisticCase::OrvikAbrufWerte({{"AnzahlAStEhepartner", 2}}).abrufArt(), 1);
    QCOMPARE(WebStatisticCase::OrvikAbrufWerte({{"AnzahlAStKind", 1}, {"AnzahlVaStVezavepflichtiger", 1}}).abrufArt(), 3);
}

QTEST_GUILESS_MAIN(TstWebStatisticCase)
#include "tst_webstatisticcase.moc"
