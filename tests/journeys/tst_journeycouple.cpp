// The income-tax return of a married couple entered entirely through the window: both persons,
// marital status and religion, the bank account, two children, two employers, a pension, capital
// income and a rented flat; saved, opened again through "Öffnen", every value found where it was typed.
#include "journey.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "testkit/testkit.h"

namespace {
struct Entry
{
    const char* page;   // navigation title
    int instance;       // instance of the page's repeated group (1 for a plain page)
    const char* field;
    const char* typed;
    const char* shown;  // as the data view shows it again
};

// Pages in the order a user goes through the forms; an instance above 1 is added first.
const Entry kCouple[] = {
    {"Steuerpflichtiger", 1, "aa1_IdentifikationsnummerString", "86095742719", "86095742719"},
    {"Steuerpflichtiger", 1, "aa1_Name", "Mustermann", "Mustermann"},
    {"Steuerpflichtiger", 1, "aa1_Vorname", "Max", "Max"},
    {"Steuerpflichtiger", 1, "aa1_Geburtsdatum", "03.02.1980", "03.02.1980"},
    {"Steuerpflichtiger", 1, "aa1_Religion", "evangelisch", "evangelisch"},
    {"Steuerpflichtiger", 1, "aa1_Beruf", "Ingenieur", "Ingenieur"},
    {"Steuerpflichtiger", 1, "aa1_Strasse_Zusammengesetzt", "Lindenweg 5", "Lindenweg 5"},
    {"Steuerpflichtiger", 1, "aa1_Postleitzahl", "10115", "10115"},
    {"Steuerpflichtiger", 1, "aa1_Wohnort", "Berlin", "Berlin"},
    {"Steuerpflichtiger", 1, "aa1_Familienstand", "verheiratet", "verheiratet"},
    {"Steuerpflichtiger", 1, "aa1_VerheiratetSeit", "14.06.2008", "14.06.2008"},
    {"Steuerpflichtiger", 1, "aa1_Veranlagungsart", "Zusammenveranlagung", "Zusammenveranlagung"},
    {"Ehegatte / Lebenspartner", 1, "aa6_IdentifikationsnummerString", "47036892816", "47036892816"},
    {"Ehegatte / Lebenspartner", 1, "aa6_abweichenderFName", "Mustermann", "Mustermann"},
    {"Ehegatte / Lebenspartner", 1, "aa6_Vorname", "Erika", "Erika"},
    {"Ehegatte / Lebenspartner", 1, "aa6_Geburtsdatum", "20.11.1955", "20.11.1955"},
    {"Ehegatte / Lebenspartner", 1, "aa6_Religion", "römisch-katholisch", "römisch-katholisch"},
    {"Bankverbindung", 1, "ad20_IBAN_Eingabe", "DE02120300000000202051", "DE02120300000000202051"},
    {"Kinder", 1, "ki1_Vorname", "Paula", "Paula"},
    {"Kinder", 1, "ki1_Geburtsdatum", "01.09.2012", "01.09.2012"},
    {"Kinder", 1, "ki1_Kinderbetreuungskosten", "2400", "2.400,00"},
    {"Kinder", 2, "ki1_Vorname", "Jonas", "Jonas"},
    {"Kinder", 2, "ki1_Geburtsdatum", "15.03.2019", "15.03.2019"},
    {"Kinder", 2, "ki1_MonatVon", "3", "3"},
    {"Arbeitslohn", 1, "ea1_Arbeitgeber", "Nordbau GmbH", "Nordbau GmbH"},
    {"Arbeitslohn", 1, "ea1_Steuerklasse", "III", "III"},
    {"Arbeitslohn", 1, "ea1_Bruttoarbeitslohn", "38000", "38.000,00"},
    {"Arbeitslohn", 1, "ea1_Lohnsteuer", "3120,50", "3.120,50"},
    {"Arbeitslohn", 1, "ea1_RVArbeitnehmer", "3534", "3.534,00"},
    {"Arbeitslohn", 1, "ea1_EntfernungKm", "23", "23"},
    {"Arbeitslohn", 1, "ea1_Arbeitstage", "180", "180"},
    {"Arbeitslohn", 2, "ea1_Arbeitgeber", "Sonnenlicht AG", "Sonnenlicht AG"},
    {"Arbeitslohn", 2, "ea1_Steuerklasse", "III", "III"},
    {"Arbeitslohn", 2, "ea1_Bruttoarbeitslohn", "12000", "12.000,00"},
    {"Arbeitslohn", 2, "ea1_Lohnsteuer", "410", "410,00"},
    {"Kapitalerträge", 1, "kv1_Kreditinstitut", "Sparkasse", "Sparkasse"},
    {"Kapitalerträge", 1, "kv1_Kapitalertraege", "1250", "1.250,00"},
    {"Kapitalerträge", 1, "kv1_Kapitalertragsteuer", "112,25", "112,25"},
    {"Vermietung und Verpachtung", 1, "vv1_Objekt", "Am Markt 3, Potsdam", "Am Markt 3, Potsdam"},
    {"Vermietung und Verpachtung", 1, "vv1_Mieteinnahmen", "8400", "8.400,00"},
    {"Vermietung und Verpachtung", 1, "vv1_AfA", "2100", "2.100,00"},
    {"Vermietung und Verpachtung", 1, "vv1_Schuldzinsen", "1800", "1.800,00"},
    {"Renten (Ehegatte/Lebenspartner)", 1, "re1_Rententraeger", "Deutsche Rentenversicherung", "Deutsche Rentenversicherung"},
    {"Renten (Ehegatte/Lebenspartner)", 1, "re1_Rentenbetrag", "9600", "9.600,00"},
    {"Renten (Ehegatte/Lebenspartner)", 1, "re1_Rentenbeginn", "2017", "2017"},
};

// Opens the page of each entry as it comes and adds an instance before its first field.
void enter(QMainWindow* w)
{
    QString page;
    int instances = 1;
    for (const Entry& e : kCouple) {
        if (page != QString::fromUtf8(e.page)) {
            page = QString::fromUtf8(e.page);
            instances = 1;
            QVERIFY2(journey::open(w, page), e.page);
        }
        if (e.instance > instances) {
            QVERIFY2(journey::addInstance(w), e.page);
            instances = e.instance;
        }
        QVERIFY2(journey::typeIn(w, e.instance, QLatin1String(e.field), QString::fromUtf8(e.typed)), e.field);
    }
}

QString windowFile(QMainWindow* w) { return qobject_cast<rsProjectMainWindow*>(w)->getFName(); }
} // namespace

class TestJourneyCouple : public QObject
{
    Q_OBJECT

private slots:
    void enterSaveReopen()
    {
        testkit::TempHome home;
        const QString file = home.path() + QStringLiteral("/Mustermann 2019.tl20");
        QStringList missing;
        testkit::InteractionScript script;
        const int rc = journey::run([&](QMainWindow* w) {
            journey::ForgetChangesOnFailure forget;
            QVERIFY(journey::newCase(w));   // Neu
            enter(w);
            if (QTest::currentTestFailed())
                return;
            journey::shot(w, QStringLiteral("ehepaar-01-vermietung"));
            script.answerText(file);
            QVERIFY(journey::command(w, 3064));   // Speichern
            QTRY_VERIFY(QFile::exists(file));

            QVERIFY(journey::newCase(w));   // a new case, then the saved one again
            script.answerText(file);
            QVERIFY(journey::command(w, 3061));   // Öffnen
            QTRY_COMPARE(QFileInfo(windowFile(w)).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
            QString page;
            for (const Entry& e : kCouple) {
                if (page != QString::fromUtf8(e.page)) {
                    page = QString::fromUtf8(e.page);
                    QVERIFY2(journey::open(w, page), e.page);
                }
                const QString shown = journey::shownIn(w, e.instance, QLatin1String(e.field));
                if (shown != QString::fromUtf8(e.shown))
                    missing << QStringLiteral("%1 %2 (%3): „%4“").arg(QString::fromUtf8(e.page), QLatin1String(e.field)).arg(e.instance).arg(shown);
            }
            journey::shot(w, QStringLiteral("ehepaar-02-wieder-geoeffnet"));
        });
        QCOMPARE(rc, 0);
        QCOMPARE(script.unexpected(), 0);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }
};

QTEST_APPLESS_MAIN(TestJourneyCouple)
#include "tst_journeycouple.moc"
