// A business keeps its books of 2019 in the EÜR mode, then makes its VAT return and its trade-tax
// return of 2019 from those books ("Werte aus der EÜR übernehmen"), files each with the ELSTER
// certificate and, at the next start, finds the office's notice of each kind.
#include "journeybooks.h"
#include "journeyelster.h"
#include "kcore20/program/project.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/mainwindow/rsstatusinfo.h"
#include "kgui20/wizards/filingwizards.h"
#include "kgui20/wizards/wizard.h"
#include "testkit/testkit.h"
#include <QTextBrowser>

using namespace journey::books;

namespace {
using journey::installCertificate;
using journey::noticeOf;

// Check, preview, the certificate, "Jetzt senden" with its PIN, the report.
void fileWithCertificate(QOR::Wizard* wizard, testkit::InteractionScript& script, const QString& shot, QString* preview, QString* report)
{
    wizard->resize(1000, 700);
    wizard->show();
    QCOMPARE(wizard->currentStepKey(), QOR::ElsterabgabeWizard::keyPruefung());
    QVERIFY(journey::click(wizard, QStringLiteral("wizardForward")));
    QCOMPARE(wizard->currentStepKey(), QOR::ElsterabgabeWizard::keyVorschau());
    if (auto* view = wizard->findChild<QTextBrowser*>(QStringLiteral("vorschau")))
        *preview = view->toPlainText();
    QVERIFY(journey::click(wizard, QStringLiteral("wizardForward")));
    QCOMPARE(wizard->currentStepKey(), QOR::ElsterabgabeWizard::keyAuthentifizierung());
    QVERIFY(journey::click(wizard, QStringLiteral("authentifizierung_1")));
    QVERIFY(journey::click(wizard, QStringLiteral("wizardForward")));
    QCOMPARE(wizard->currentStepKey(), QOR::ElsterabgabeWizard::keyVersand());
    script.answerText(QStringLiteral("123456"));   // the certificate's PIN
    QVERIFY(journey::click(wizard, QStringLiteral("Jetzt senden")));
    QCOMPARE(wizard->currentStepKey(), QOR::ElsterabgabeWizard::keySendebericht());
    if (auto* l = wizard->findChild<QLabel*>(QStringLiteral("sendebericht")))
        *report = l->text();
    journey::shot(wizard, shot);
    QVERIFY(journey::click(wizard, QStringLiteral("wizardForward")));   // Fertig
}

// A new case of the mode from the start center with the business's tax number, the books taken
// over from their case file.
void newReturnFromTheBooks(QMainWindow* w, testkit::InteractionScript& script, int mode, const QString& books)
{
    QVERIFY(journey::startCenter(QStringLiteral("modiButton_%1").arg(mode)));
    QVERIFY(journey::startCenter(QStringLiteral("newButton")));
    journey::settle();
    QVERIFY(QOR::Project::isModiActive(ulong(mode)));
    QVERIFY(journey::open(w, QStringLiteral("Steuernummer")));
    QVERIFY(journey::type(w, QStringLiteral("ad31_StNr"), QStringLiteral("2181508150")));
    script.answerButton(QStringLiteral("Weiter")).answerText(books).answerButton(0);
    QVERIFY(journey::command(w, 25660));   // Werte aus der EÜR übernehmen
    QVERIFY2(script.last().text.contains(QStringLiteral("wurden übernommen")), qPrintable(script.last().text));
}

} // namespace

class TestJourneyJahreserklaerungen : public QObject
{
    Q_OBJECT

private slots:
    void theReturnsOf2019FromTheBooks()
    {
        testkit::TempHome home;
        testkit::FixedClock clock(QDateTime(QDate(2020, 4, 20), QTime(9, 0)));
        installCertificate();
        testkit::InteractionScript script;
        const QString books = home.path() + QStringLiteral("/Beispiel Design 2019.eur20");
        QStringList booked;
        const int rc = journey::run([&](QMainWindow* w) {
            journey::ForgetChangesOnFailure forget;
            ForgetBooksOnFailure forgetBooks;
            QString refusal;
            newBooks(&refusal, 2019);
            if (QTest::currentTestFailed())
                return;
            booked << bookByHand(w, QDate(2019, 3, 15), QStringLiteral("Rechnung 2019-01"), QStringLiteral("47.600,00"), 8400, 1200)
                   << bookByHand(w, QDate(2019, 5, 20), QStringLiteral("Druckerpapier"), QStringLiteral("595,00"), 4930, 1200)
                   << bookByHand(w, QDate(2019, 11, 11), QStringLiteral("USt-Vorauszahlung"), QStringLiteral("4.000,00"), 1780, 1200);
            script.answerText(books);
            QVERIFY(journey::command(w, 3063));
            QTRY_VERIFY(QFile::exists(books));
        });
        QCOMPARE(rc, 0);
        QCOMPARE(booked.size(), 3);

        // VAT 2019 by hand: 47.600 received at 19 % are 40.000 net and 7.600 tax (§ 12 Abs. 1, § 10
        // Abs. 1 UStG), 595 paid hold 95 input tax (§ 15 Abs. 1 Satz 1 Nr. 1 UStG): 7.505 for the
        // year, less the 4.000 of advance payments (§ 18 Abs. 3 and 4 UStG): 3.505 to pay.
        QString kz177, kz320, vatPreview, vatReport;
        QOR::Wizard::setTestDriver([&](QOR::Wizard* wizard) {
            if (wizard->objectName() == QLatin1String("elsterabgabewizard"))
                fileWithCertificate(wizard, script, QStringLiteral("jahr-ust-sendebericht"), &vatPreview, &vatReport);
        });
        const int rc2 = journey::run([&](QMainWindow* w) {
            journey::ForgetChangesOnFailure forget;
            newReturnFromTheBooks(w, script, 0x80, books);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(journey::open(w, QStringLiteral("Steuerpflichtige Umsätze")));
            kz177 = journey::shown(w, QStringLiteral("ust_Kz177"));
            journey::shot(w, QStringLiteral("jahr-ust-umsaetze"));
            QVERIFY(journey::open(w, QStringLiteral("Vorsteuer und Vorauszahlungen")));
            kz320 = journey::shown(w, QStringLiteral("ust_Kz320"));
            QVERIFY(journey::type(w, QStringLiteral("ust_Kz816"), QStringLiteral("4000")));
            script.answerText(home.path() + QStringLiteral("/Beispiel Design 2019.ust20"));
            QVERIFY(journey::command(w, 3063));
            QVERIFY(journey::command(w, 1420));   // per ELSTER versenden
            QVERIFY(journey::command(w, 3064));
        });
        QCOMPARE(rc2, 0);
        QCOMPARE(kz177, QStringLiteral("40.000,00"));
        QCOMPARE(kz320, QStringLiteral("95,00"));
        QVERIFY2(vatPreview.contains(QStringLiteral("3.505,00 €")), qPrintable(vatPreview));
        QVERIFY2(vatReport.contains(QStringLiteral("übermittelt")), qPrintable(vatReport));

        // Trade tax 2019 by hand: profit 47.600 - 595 - 4.000 = 43.005 (§ 4 Abs. 3 EStG, § 7 GewStG),
        // rounded down to 43.000 and less the allowance of 24.500 (§ 11 Abs. 1 Satz 3 GewStG): 18.500;
        // 3,5 % of it (§ 11 Abs. 2) is the base amount 647,50; at 400 % (§ 16) 2.590,00.
        QString profit, gstPreview, gstReport, status;
        QOR::Wizard::setTestDriver([&](QOR::Wizard* wizard) {
            if (wizard->objectName() == QLatin1String("elsterabgabewizard"))
                fileWithCertificate(wizard, script, QStringLiteral("jahr-gst-sendebericht"), &gstPreview, &gstReport);
        });
        const int rc3 = journey::run([&](QMainWindow* w) {
            journey::ForgetChangesOnFailure forget;
            newReturnFromTheBooks(w, script, 0x100, books);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(journey::open(w, QStringLiteral("Betrieb und Gewinn")));
            profit = journey::shown(w, QStringLiteral("gst_Gewinn"));
            QVERIFY(journey::type(w, QStringLiteral("gst_Rechtsform"), QStringLiteral("Einzelunternehmen")));
            QVERIFY(journey::open(w, QStringLiteral("Hebesatz und Vorauszahlungen")));
            QVERIFY(journey::type(w, QStringLiteral("gst_Hebesatz"), QStringLiteral("400")));
            journey::shot(w, QStringLiteral("jahr-gst-hebesatz"));
            auto* info = w->findChild<rsStatusInfo*>();
            QVERIFY(info);
            QTRY_VERIFY2(info->taxText().contains(QStringLiteral("Gewerbesteuer")), qPrintable(info->taxText()));
            status = info->taxText();
            script.answerText(home.path() + QStringLiteral("/Beispiel Design 2019.gst20"));
            QVERIFY(journey::command(w, 3063));
            QVERIFY(journey::command(w, 1420));
            QVERIFY(journey::command(w, 3064));
        });
        QOR::Wizard::setTestDriver(nullptr);
        QCOMPARE(rc3, 0);
        QCOMPARE(profit, QStringLiteral("43.005,00"));
        QVERIFY2(status.contains(QStringLiteral("Gewerbesteuer 2019: 2.590,00 €")), qPrintable(status));
        QVERIFY2(gstPreview.contains(QStringLiteral("647,50 €")), qPrintable(gstPreview));
        QVERIFY2(gstReport.contains(QStringLiteral("übermittelt")), qPrintable(gstReport));
        QCOMPARE(script.unexpected(), 0);

        // The next start: a notice of each kind.
        QMap<QString, QString> vat, tradeTax;
        const int rc4 = journey::run([&](QMainWindow*) {
            vat = noticeOf(ElsterAPI::DatenartUSt);
            tradeTax = noticeOf(ElsterAPI::DatenartGewSt);
        });
        QCOMPARE(rc4, 0);
        QCOMPARE(vat.value(QStringLiteral("bds_Festsetzung")), QStringLiteral("3505.00"));
        QCOMPARE(tradeTax.value(QStringLiteral("bds_Festsetzung")), QStringLiteral("647.50"));
    }
};

QTEST_APPLESS_MAIN(TestJourneyJahreserklaerungen)
#include "tst_journeyjahreserklaerungen.moc"
