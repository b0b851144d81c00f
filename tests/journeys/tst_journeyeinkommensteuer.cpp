// The income tax of a return entered through the window: the refund or back payment of the law
// in the status bar, the tax gauge and the printed computation.
#include "journey.h"
#include "kgui20/dataview/identifikator.h"
#include "kgui20/dataview/rsformprint.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/mainwindow/rsstatusinfo.h"
#include "qorservices512/qoroverviewpage.h"
#include "testkit/testkit.h"
#include <QLabel>
#include <QRegularExpression>

namespace {
struct Gesehen
{
    QString status, ergebnis, blatt;
    QStringList tacho;   // every text of the gauge's overview
};

// What the user sees of the result: the status bar, the gauge (opened with its ribbon button) with
// its result row and its lines, and the computation page of the printout.
Gesehen gesehen(QMainWindow* w)
{
    Gesehen g;
    journey::settle();
    if (auto* main = qobject_cast<rsCommonMainWindow*>(w))
        g.status = main->statusInfo()->taxText();
    if (journey::command(w, 3022)) {   // Steuertacho
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("TachoFlyout") && top->isVisible()) {
                if (auto* page = top->findChild<QorServices::QorOverviewPage*>()) {
                    if (QLabel* l = page->label(QStringLiteral("label_erg_aktuell")))
                        g.ergebnis = l->text();
                    for (QLabel* l : page->findChildren<QLabel*>())
                        g.tacho << l->text().remove(QRegularExpression(QStringLiteral("<[^>]*>")));
                }
                journey::shot(top, QStringLiteral("einkommensteuer-tacho-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
                top->close();
            }
    }
    g.blatt = rsFormPrint::pageText(Identifikator(2553, 1, 3, 0, 0));
    return g;
}
} // namespace

class TestJourneyEinkommensteuer : public QObject
{
    Q_OBJECT

private slots:
    // What the user sees after entering each case through the window (tax year 2019).
    void ergebnisImFenster_data()
    {
        QTest::addColumn<QStringList>("eingaben");   // page, then field=value pairs, ...
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("ergebnis");
        QTest::addColumn<QStringList>("tacho");   // lines of the gauge: text, then its amount
        QTest::addColumn<QStringList>("blatt");

        // Wage 40,000 less itemised expenses 1,650 (§ 9), less the 36 € of § 10c: zvE 38,314;
        // § 32a (1) 2019: 7,984 €; SolZ 5.5 % = 439.12 (§ 4 SolzG); withheld 8,400 + 462: refund 438.88 €.
        QTest::newRow("Arbeitnehmer ledig")
            << QStringList{QStringLiteral("@Steuerpflichtiger"), QStringLiteral("aa1_Vorname=Erika"),
                           QStringLiteral("aa1_Name=Mustermann"), QStringLiteral("aa1_Geburtsdatum=12.04.1985"),
                           QStringLiteral("@Arbeitslohn"), QStringLiteral("ea1_Bruttoarbeitslohn=40000"),
                           QStringLiteral("ea1_Lohnsteuer=8400"), QStringLiteral("ea1_Solidaritaetszuschlag=462"),
                           QStringLiteral("ea1_Werbungskosten=1650")}
            << QStringLiteral("Einkommensteuer: 7.984,00 €   Solidaritätszuschlag: 439,12 €   Erstattung: 438,88 €")
            << QStringLiteral("438,88")
            << QStringList{QStringLiteral("Arbeitslohn (Steuerpflichtige Person)|38.350"),
                           QStringLiteral("Zu versteuerndes Einkommen|38.314"), QStringLiteral("Erstattung|438,88")}
            << QStringList{QStringLiteral("Zu versteuerndes Einkommen"), QStringLiteral("38.314,00 €"),
                           QStringLiteral("§ 32a Abs. 1 EStG"), QStringLiteral("7.984,00 €"), QStringLiteral("439,12 €"),
                           QStringLiteral("Erstattung"), QStringLiteral("438,88 €")};

        // Single parent, one child born 2015: wage 45,000 less 1,000 (§ 9a Nr. 1a) less 1,908 (§ 24b (2))
        // less 36 (§ 10c): income 42,056. Half allowances 2,490 + 1,320 (§ 32 (6)): tax on 38,246 is
        // 7,960 € against 9,300 € without, saving 1,340 € > half the child benefit 6 x 194 + 6 x 204
        // = 2,388 / 2 = 1,194 (§ 31, § 66 (1)); so zvE 38,246, tax 7,960 + 1,194 = 9,154 € (§ 2 (6));
        // SolZ on 7,960 (§ 3 (2) SolzG): 437.80; withheld 9,300 + 480: refund 188.20 €.
        QTest::newRow("Alleinerziehend mit Kind")
            << QStringList{QStringLiteral("@Steuerpflichtiger"), QStringLiteral("aa1_Vorname=Petra"),
                           QStringLiteral("aa1_Name=Beispiel"), QStringLiteral("aa1_Geburtsdatum=03.09.1982"),
                           QStringLiteral("@Kinder"), QStringLiteral("ki1_Vorname=Lena"),
                           QStringLiteral("ki1_Geburtsdatum=20.02.2015"), QStringLiteral("@Arbeitslohn"),
                           QStringLiteral("ea1_Bruttoarbeitslohn=45000"), QStringLiteral("ea1_Lohnsteuer=9300"),
                           QStringLiteral("ea1_Solidaritaetszuschlag=480")}
            << QStringLiteral("Einkommensteuer: 9.154,00 €   Solidaritätszuschlag: 437,80 €   Erstattung: 188,20 €")
            << QStringLiteral("188,20")
            << QStringList{QStringLiteral("Summe der Einkünfte|44.000"),
                           QStringLiteral("Entlastungsbetrag für Alleinerziehende|-1.908"),
                           QStringLiteral("Freibeträge für Kinder|-3.810"), QStringLiteral("Zu versteuerndes Einkommen|38.246"),
                           QStringLiteral("Anspruch auf Kindergeld|1.194,00"), QStringLiteral("Festzusetzende Einkommensteuer|9.154")}
            << QStringList{QStringLiteral("1.908,00 €"), QStringLiteral("§ 24b EStG"), QStringLiteral("3.810,00 €"),
                           QStringLiteral("38.246,00 €"), QStringLiteral("1.194,00 €"), QStringLiteral("9.154,00 €"),
                           QStringLiteral("437,80 €"), QStringLiteral("Erstattung"), QStringLiteral("188,20 €")};

        // Pensioner born 1954, pension 20,000 € begun 2019: taxable share 78 % = 15,600 (§ 22 Nr. 1 S. 3
        // a aa) less 102 (§ 9a Nr. 3) = 15,498; flat let 6,000 less 2,000 = 4,000 (§ 21); age relief
        // 17.6 % of 4,000 = 704 (§ 24a, pension excluded); less 36 (§ 10c): zvE 18,758; § 32a (1) 2019:
        // 2,089 €; SolZ min(5.5 % = 114.89, 20 % of 1,117) = 114.89 (§ 4 SolzG); nothing withheld:
        // back payment 2,203.89 €.
        QTest::newRow("Rentner mit Vermietung")
            << QStringList{QStringLiteral("@Steuerpflichtiger"), QStringLiteral("aa1_Vorname=Hans"),
                           QStringLiteral("aa1_Name=Rentner"), QStringLiteral("aa1_Geburtsdatum=01.05.1954"),
                           QStringLiteral("@Renten"), QStringLiteral("re1_Rententraeger=Deutsche Rentenversicherung"),
                           QStringLiteral("re1_Rentenbetrag=20000"), QStringLiteral("@Vermietung und Verpachtung"),
                           QStringLiteral("vv1_Objekt=Wohnung"), QStringLiteral("vv1_Mieteinnahmen=6000"),
                           QStringLiteral("vv1_Werbungskosten=2000")}
            << QStringLiteral("Einkommensteuer: 2.089,00 €   Solidaritätszuschlag: 114,89 €   Nachzahlung: 2.203,89 €")
            << QStringLiteral("2.203,89")
            << QStringList{QStringLiteral("Renten und sonstige Einkünfte|15.498"),
                           QStringLiteral("Vermietung und Verpachtung|4.000"), QStringLiteral("Summe der Einkünfte|19.498"),
                           QStringLiteral("Altersentlastungsbetrag|-704"), QStringLiteral("Zu versteuerndes Einkommen|18.758")}
            << QStringList{QStringLiteral("15.600,00 €"), QStringLiteral("704,00 €"), QStringLiteral("§ 24a EStG"),
                           QStringLiteral("18.758,00 €"), QStringLiteral("2.089,00 €"), QStringLiteral("114,89 €"),
                           QStringLiteral("Nachzahlung"), QStringLiteral("2.203,89 €")};
    }

    void ergebnisImFenster()
    {
        QFETCH(QStringList, eingaben);
        QFETCH(QString, status);
        QFETCH(QString, ergebnis);
        QFETCH(QStringList, tacho);
        QFETCH(QStringList, blatt);
        testkit::TempHome home;
        testkit::InteractionScript script;
        Gesehen g;
        const int rc = journey::run([&](QMainWindow* w) {
            QVERIFY(journey::command(w, 3060));   // Neu
            for (const QString& e : eingaben) {
                if (e.startsWith(QLatin1Char('@'))) {
                    QVERIFY2(journey::open(w, e.mid(1)), qPrintable(e));
                    continue;
                }
                const int eq = e.indexOf(QLatin1Char('='));
                QVERIFY2(journey::type(w, e.left(eq), e.mid(eq + 1)), qPrintable(e));
            }
            journey::shot(w, QStringLiteral("einkommensteuer-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
            g = gesehen(w);
            script.answerButton(QStringLiteral("Nicht speichern"));   // on closing
        });
        QCOMPARE(rc, 0);
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(g.status, status);
        QVERIFY2(g.ergebnis.contains(ergebnis), qPrintable(g.ergebnis));
        const QString gauge = g.tacho.join(QLatin1Char('|'));
        for (const QString& zeile : tacho)
            QVERIFY2(gauge.contains(zeile), qPrintable(zeile + QStringLiteral("\n") + gauge));
        for (const QString& zeile : blatt)
            QVERIFY2(g.blatt.contains(zeile), qPrintable(zeile + QStringLiteral("\n") + g.blatt));
    }
};

QTEST_APPLESS_MAIN(TestJourneyEinkommensteuer)
#include "tst_journeyeinkommensteuer.moc"
