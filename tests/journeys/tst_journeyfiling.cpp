// File a return and check the notice: new case, personal data and wage, save, send through
// ELSTER, the local tax office's notice, the assessment check finding the office's correction,
// the objection letter as a PDF.
#include "journey.h"
#include "journeynotice.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/elster/localtaxoffice.h"
#include "kbae20/bds003_.h"
#include "kgui20/wizards/filingwizards.h"
#include "kgui20/elster/qorelstertaxgui.h"
#include "kgui20/documents/documentcreationdialog.h"
#include "qorplatformapi512/folders.h"
#include "services/bescheidpruefung/steps/bescheidpruefungpruefaccordion.h"
#include "services/bescheidpruefung/steps/bescheidpruefungpruefwidget.h"
#include "services/bescheidpruefung/steps/bescheidpruefungstepeinspruch.h"
#include "services/bescheidpruefung/steps/bescheidpruefungstepergebnispruefung.h"
#include "services/bescheidpruefung/steps/bescheidpruefungsteps.h"
#include "services/bescheidpruefung/wizards/bescheidpruefungwizard.h"
#include "testkit/testkit.h"
#include "QorSdkCore/filesystemhelper.h"
#include "QorSdkGui/overviewbutton.h"
#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include <QRadioButton>
#include <QLabel>
#include <QSettings>
#include <QTextBrowser>
#include "kgui20/mainwindow/rscommonmainwindow.h"

namespace {
QStringList filesIn(const QString& folder, const QString& pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

void plantDeviation()
{
    QSettings s(ElsterAPI::LocalTaxOffice::settingsPath(), QSettings::IniFormat);
    s.setValue(QStringLiteral("Abweichung/Element"), QStringLiteral("Ea_[M]\\Ea0001_"));
    s.setValue(QStringLiteral("Abweichung/Feld"), QStringLiteral("ea1_Werbungskosten"));
    s.setValue(QStringLiteral("Abweichung/Betrag"), -1200);
    s.setValue(QStringLiteral("Abweichung/Erlaeuterung"), QStringLiteral("Die Fahrtkosten wurden nur teilweise anerkannt."));
}

void enterCase(QMainWindow* w)
{
    QVERIFY(journey::newCase(w));   // Neu
    QVERIFY(journey::open(w, QStringLiteral("Steuerpflichtiger")));
    QVERIFY(journey::type(w, QStringLiteral("aa1_Vorname"), QStringLiteral("Erika")));
    QVERIFY(journey::type(w, QStringLiteral("aa1_Name"), QStringLiteral("Mustermann")));
    QVERIFY(journey::type(w, QStringLiteral("aa1_Geburtsdatum"), QStringLiteral("12.04.1985")));
    // Retrieved certificates reach the case by the tax id.
    QVERIFY(journey::type(w, QStringLiteral("aa1_IdentifikationsnummerString"), QStringLiteral("86 095 742 719")));
    journey::shot(w, QStringLiteral("abgabe-01-persoenliche-daten"));
    QVERIFY(journey::open(w, QStringLiteral("Arbeitslohn")));
    QVERIFY(journey::type(w, QStringLiteral("ea1_Bruttoarbeitslohn"), QStringLiteral("42000")));
    QVERIFY(journey::type(w, QStringLiteral("ea1_Lohnsteuer"), QStringLiteral("6100")));
    QVERIFY(journey::type(w, QStringLiteral("ea1_Werbungskosten"), QStringLiteral("2600")));
    QCOMPARE(journey::shown(w, QStringLiteral("ea1_Bruttoarbeitslohn")), QStringLiteral("42.000,00"));
    journey::shot(w, QStringLiteral("abgabe-02-arbeitslohn"));
}

// The filing wizard as a user goes through it.
void fileReturn(QOR::Wizard* wizard, QString* report)
{
    wizard->resize(1000, 700);
    wizard->show();
    QCOMPARE(wizard->currentStepKey(), QOR::ElsterabgabeWizard::keyPruefung());
    journey::shot(wizard, QStringLiteral("abgabe-03-pruefung"));
    QVERIFY(journey::click(wizard, QStringLiteral("wizardForward")));
    QCOMPARE(wizard->currentStepKey(), QOR::ElsterabgabeWizard::keyVorschau());
    auto* preview = wizard->findChild<QTextBrowser*>(QStringLiteral("vorschau"));
    QVERIFY(preview);
    QVERIFY2(preview->toPlainText().contains(QStringLiteral("42.000,00 €")), qPrintable(preview->toPlainText()));
    QVERIFY(preview->toPlainText().contains(QStringLiteral("Mustermann")));
    journey::shot(wizard, QStringLiteral("abgabe-04-vorschau"));
    QVERIFY(journey::click(wizard, QStringLiteral("wizardForward")));
    QCOMPARE(wizard->currentStepKey(), QOR::ElsterabgabeWizard::keyAuthentifizierung());
    QVERIFY(journey::click(wizard, QStringLiteral("authentifizierung_0")));
    QVERIFY(journey::click(wizard, QStringLiteral("wizardForward")));
    QCOMPARE(wizard->currentStepKey(), QOR::ElsterabgabeWizard::keyVersand());
    QCOMPARE(wizard->forwardButtonText(), QStringLiteral("Jetzt senden"));
    QVERIFY(journey::click(wizard, QStringLiteral("Jetzt senden")));
    QCOMPARE(wizard->currentStepKey(), QOR::ElsterabgabeWizard::keySendebericht());
    auto* label = wizard->findChild<QLabel*>(QStringLiteral("sendebericht"));
    QVERIFY(label);
    *report = label->text();
    journey::shot(wizard, QStringLiteral("abgabe-05-sendebericht"));
    journey::click(wizard, QStringLiteral("wizardBack"));   // sent is sent: the report stays
    QCOMPARE(wizard->currentStepKey(), QOR::ElsterabgabeWizard::keySendebericht());
    QVERIFY(journey::click(wizard, QStringLiteral("wizardForward")));   // Fertig
    QCOMPARE(wizard->result(), int(QOR::Wizard::Finished));
}

// Opens the case through "Öffnen" and the file chooser.
void openCaseFile(QMainWindow* w, testkit::InteractionScript& script, const QString& path)
{
    QVERIFY(journey::openFile(w, script, path));   // Öffnen
    auto* main = qobject_cast<rsProjectMainWindow*>(w);
    QTRY_COMPARE(QFileInfo(main->getFName()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
}

Vezave* openCase() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
} // namespace

class TestJourneyFiling : public QObject
{
    Q_OBJECT
    QString m_report;
    QString m_preview;

    // First run: the new case is entered, saved, previewed and sent, and the program ends.
    void fileInFirstRun(const QString& casePath, testkit::InteractionScript& script)
    {
        QOR::Wizard::setTestDriver([&](QOR::Wizard* wizard) {
            if (wizard->objectName() == QLatin1String("elsterabgabewizard"))
                fileReturn(wizard, &m_report);
        });
        const int rc = journey::run([&](QMainWindow* w) {
            enterCase(w);
            if (QTest::currentTestFailed())
                return;
            script.answerText(casePath);
            QVERIFY(journey::command(w, 3064));   // Speichern
            QVERIFY(QFile::exists(casePath));
            script.answerDialog([&](QDialog* d) {
                auto* view = d->findChild<QTextBrowser*>(QStringLiteral("vorschau"));
                if (view)
                    m_preview = view->toPlainText();
                journey::shot(d, QStringLiteral("abgabe-03-elster-vorschau"));
                d->accept();
            });
            QVERIFY(journey::command(w, 1423));   // ELSTER-Vorschau
            QVERIFY(journey::command(w, 1420));   // Steuererklärung per ELSTER versenden
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(AbgabeContainer().getAbgabeList().size(), 1);
            QVERIFY(journey::command(w, 3064));
        });
        QOR::Wizard::setTestDriver(nullptr);
        QCOMPARE(rc, 0);
        QVERIFY2(m_preview.contains(QStringLiteral("42.000,00 €")), qPrintable(m_preview));
        QVERIFY(m_report.contains(QStringLiteral("erfolgreich an das Finanzamt übermittelt")));
        const QString outbox = QorPlatformApi::Folders::elsterOutbox();
        QCOMPARE(filesIn(outbox, QStringLiteral("Erklaerung_*.xml")).size(), 1);
        QCOMPARE(filesIn(outbox, QStringLiteral("Sendebericht_*.pdf")).size(), 1);
    }

private slots:
    // The notice arrives at the next start; the check finds the office's correction.
    void fileAndCheckTheNotice()
    {
        testkit::TempHome home;
        testkit::FixedClock clock(QDateTime(QDate(2021, 3, 10), QTime(10, 0)));
        plantDeviation();
        const QString casePath = home.path() + QStringLiteral("/Erika Mustermann.tl20");
        testkit::InteractionScript script;
        fileInFirstRun(casePath, script);
        if (QTest::currentTestFailed())
            return;
        QString letter, letterBytes, retrieval;
        QStringList deviations;
        QOR::Wizard::setTestDriver([&](QOR::Wizard* wizard) {
            if (wizard->objectName() == QLatin1String("bescheidpruefungwizard")) {
                journey::checkNotice(wizard, script, QStringLiteral("abgabe"), &letter, &deviations);
                QFile f(letter);
                if (f.open(QIODevice::ReadOnly))
                    letterBytes = QString::fromLatin1(f.read(5));
            }
        });
        const int rc = journey::run([&](QMainWindow* w) {
            QCOMPARE(filesIn(QorPlatformApi::Folders::elsterInbox(), QStringLiteral("Bescheid_*.001")).size(), 1);
            openCaseFile(w, script, casePath);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(journey::command(w, 9320));   // Steuerbescheid prüfen
            // With the notice the office offered the employer's wage-tax certificate.
            script.answerButton(0);
            QVERIFY(journey::command(w, 1430));   // Belege abrufen
            retrieval = script.last().text;
            QVERIFY(journey::command(w, 3064));   // the notice, the objection and the certificate are kept with the case
        });
        QOR::Wizard::setTestDriver(nullptr);
        QCOMPARE(rc, 0);
        // 1,200 € of expenses not recognised: income, taxable income and tax differ.
        QVERIFY2(deviations.contains(QStringLiteral("bds_Einkuenfte_NSA")), qPrintable(deviations.join(',')));
        QVERIFY2(deviations.contains(QStringLiteral("bds_ESt")), qPrintable(deviations.join(',')));
        QCOMPARE(QFileInfo(letter).fileName(), QStringLiteral("Einspruch.pdf"));
        QCOMPARE(letterBytes, QStringLiteral("%PDF-"));
        QCOMPARE(retrieval, QStringLiteral("Es wurden 1 Bescheinigungen abgerufen."));
    }

    // A damaged notice in the inbox is refused with a German message; the case keeps what it had.
    void damagedNoticeLeavesTheCase()
    {
        testkit::TempHome home;
        testkit::FixedClock clock(QDateTime(QDate(2021, 3, 10), QTime(10, 0)));
        const QString casePath = home.path() + QStringLiteral("/Erika Mustermann.tl20");
        testkit::InteractionScript script;
        fileInFirstRun(casePath, script);
        if (QTest::currentTestFailed())
            return;
        int filings = -1, changed = -1;
        bool notice = true;
        QOR::Wizard::setTestDriver([](QOR::Wizard*) { QFAIL("no check without a notice"); });
        const int rc = journey::run([&](QMainWindow* w) {
            const QStringList notices = filesIn(QorPlatformApi::Folders::elsterInbox(), QStringLiteral("Bescheid_*.001"));
            QCOMPARE(notices.size(), 1);
            QVERIFY(QOR::FileSystemHelper::writeFile(QorPlatformApi::Folders::elsterInbox() + QLatin1Char('/') + notices.first(),
                                                     "StNr=\nZeitstempel=gestern\n0600101 40600.00\n"));
            openCaseFile(w, script, casePath);
            if (QTest::currentTestFailed())
                return;
            script.answerButton(0).answerButton(0);
            QVERIFY(journey::command(w, 9320));
            filings = AbgabeContainer().getAbgabeList().size();
            notice = openCase()->existBescheid(QorServices::BesitzerStpfl);
            changed = openCase()->SichernNoetig();
        });
        QOR::Wizard::setTestDriver(nullptr);
        QCOMPARE(rc, 0);
        bool told = false;
        for (const QorServices::Question& q : script.asked())
            told = told || q.text.contains(QStringLiteral("beschädigter Bescheid"));
        QVERIFY(told);
        QCOMPARE(filings, 1);
        QVERIFY(!notice);
        QCOMPARE(changed, 0);
    }
    // The tax office not reached: the sending is refused with the message, nothing is filed and
    // the case stays unchanged; later the notice retrieval with the office down the same way.
    void taxOfficeDownKeepsTheCase()
    {
        testkit::TempHome home;
        testkit::FixedClock clock(QDateTime(QDate(2021, 3, 10), QTime(10, 0)));
        const QString casePath = home.path() + QStringLiteral("/Erika Mustermann.tl20");
        const QString down = QStringLiteral("Die Verbindung zum ELSTER-Server ist fehlgeschlagen. Bitte versuchen Sie es später noch einmal.");
        testkit::InteractionScript script;
        QString sendMessage;
        QOR::Wizard::setTestDriver([&](QOR::Wizard* wizard) {
            if (wizard->objectName() != QLatin1String("elsterabgabewizard"))
                return;
            for (int i = 0; i < 3; ++i)
                QVERIFY(journey::click(wizard, QStringLiteral("wizardForward")));
            QCOMPARE(wizard->currentStepKey(), QOR::ElsterabgabeWizard::keyVersand());
            qorElsterTaxGui::setSendFailure(down);
            script.answerButton(0);
            QVERIFY(journey::click(wizard, QStringLiteral("Jetzt senden")));
            qorElsterTaxGui::setSendFailure(QString());
            sendMessage = script.last().text;
            QCOMPARE(wizard->currentStepKey(), QOR::ElsterabgabeWizard::keyVersand());
        });
        int filings = -1, changed = -1;
        const int rc = journey::run([&](QMainWindow* w) {
            enterCase(w);
            if (QTest::currentTestFailed())
                return;
            script.answerText(casePath);
            QVERIFY(journey::command(w, 3064));
            QVERIFY(journey::command(w, 1420));
            filings = AbgabeContainer().getAbgabeList().size();
            changed = openCase()->SichernNoetig();
        });
        QOR::Wizard::setTestDriver(nullptr);
        QCOMPARE(rc, 0);
        QVERIFY2(sendMessage.contains(QStringLiteral("Die Verbindung zum ELSTER-Server ist fehlgeschlagen.")), qPrintable(sendMessage));
        QCOMPARE(filings, 0);
        QCOMPARE(changed, 0);
        QCOMPARE(filesIn(QorPlatformApi::Folders::elsterOutbox(), QStringLiteral("Erklaerung_*")).size(), 0);

        // Filed, then the notice retrieval with the office down.
        const QString filedPath = home.path() + QStringLiteral("/Erika Mustermann abgegeben.tl20");
        fileInFirstRun(filedPath, script);
        if (QTest::currentTestFailed())
            return;
        bool notice = true;
        QString retrieval;
        QOR::Wizard::setTestDriver([](QOR::Wizard*) { QFAIL("no check without a notice"); });
        const int rc2 = journey::run([&](QMainWindow* w) {
            openCaseFile(w, script, filedPath);
            if (QTest::currentTestFailed())
                return;
            qorElsterTaxGui::setFailure(down);
            script.answerButton(0).answerButton(0);
            QVERIFY(journey::command(w, 9320));   // Steuerbescheid prüfen
            qorElsterTaxGui::setFailure(QString());
            for (const QorServices::Question& q : script.asked())
                if (q.text.contains(QStringLiteral("ELSTER-Server")))
                    retrieval = q.text;
            notice = openCase()->existBescheid(QorServices::BesitzerStpfl);
            changed = openCase()->SichernNoetig();
        });
        QOR::Wizard::setTestDriver(nullptr);
        QCOMPARE(rc2, 0);
        QVERIFY2(!retrieval.isEmpty(), "the retrieval names the office not reached");
        QVERIFY(!notice);
        QCOMPARE(changed, 0);
    }
};

QTEST_APPLESS_MAIN(TestJourneyFiling)
#include "tst_journeyfiling.moc"
