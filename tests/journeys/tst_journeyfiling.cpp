// File a return and check the notice: new case, personal data and wage, save, send through
// ELSTER, the local tax office's notice, the assessment check finding the office's correction,
// the objection letter as a PDF.
#include "journey.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/elster/localtaxoffice.h"
#include "kbae20/bds003_.h"
#include "kgui20/wizards/filingwizards.h"
#include "kgui20/documents/documentcreationdialog.h"
#include "qorplatformapi512/folders.h"
#include "services/bescheidpruefung/steps/bescheidpruefungpruefaccordion.h"
#include "services/bescheidpruefung/steps/bescheidpruefungpruefwidget.h"
#include "services/bescheidpruefung/steps/bescheidpruefungstepeinspruch.h"
#include "services/bescheidpruefung/steps/bescheidpruefungstepergebnispruefung.h"
#include "services/bescheidpruefung/steps/bescheidpruefungsteps.h"
#include "services/bescheidpruefung/wizards/bescheidpruefungwizard.h"
#include "testkit/testkit.h"
#include "QorSdkGui/overviewbutton.h"
#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include <QRadioButton>
#include <QLabel>
#include <QSettings>
#include <QTextBrowser>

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
    QVERIFY(journey::command(w, 3060));   // Neu
    QVERIFY(journey::open(w, QStringLiteral("Steuerpflichtige Person")));
    QVERIFY(journey::type(w, QStringLiteral("aa1_Vorname"), QStringLiteral("Erika")));
    QVERIFY(journey::type(w, QStringLiteral("aa1_Nachname"), QStringLiteral("Mustermann")));
    QVERIFY(journey::type(w, QStringLiteral("aa1_Geburtsdatum"), QStringLiteral("12.04.1985")));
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
    QVERIFY(journey::click(wizard, QStringLiteral("wizardForward")));   // Fertig
    QCOMPARE(wizard->result(), int(QOR::Wizard::Finished));
}

// The assessment check: the office's correction of the expenses is found, objected to and
// the letter made for the post.
void checkNotice(QOR::Wizard* wizard, testkit::InteractionScript& script, QString* letter, QStringList* deviations)
{
    wizard->resize(1000, 700);
    wizard->show();
    journey::shot(wizard, QStringLiteral("abgabe-06-bescheid"));
    QVERIFY(journey::click(wizard, QStringLiteral("wizardForward")));
    auto* compare = qobject_cast<QOR::BescheidpruefungStepBescheidpruefung*>(wizard->currentPage());
    QVERIFY(compare);
    QVERIFY(!compare->isAgreement());
    QOR::BescheidpruefungPruefwidget* relevant = compare->pruefwidget(1);
    QVERIFY(relevant);
    for (const char* var : {"bds_Einkuenfte_NSA", "bds_zvE", "bds_ESt"})
        if (relevant->accordion(QLatin1String(var)))
            *deviations << QLatin1String(var);
    QOR::BescheidpruefungPruefAccordion* income = relevant->accordion(QStringLiteral("bds_Einkuenfte_NSA"));
    QVERIFY(income);
    journey::shot(wizard, QStringLiteral("abgabe-07-abweichung"));
    script.answerDialog([](QDialog* d) {
        auto* editor = qobject_cast<DocumentCreationDialog*>(d);
        QVERIFY(editor);
        const QVector<DocumentCreationItem> items = editor->getItems();
        for (int i = 0; i < items.size(); ++i)
            if (items[i].key == QLatin1String("bds_Einkuenfte_NSA"))
                editor->setItemText(i, QStringLiteral("Die Fahrtkosten sind vollständig zu berücksichtigen."));
        d->accept();
    });
    QTest::mouseClick(income->content()->einspruchButton(), Qt::LeftButton, {}, income->content()->einspruchButton()->rect().center());
    journey::settle();
    script.answerButton(0);   // leave the unread lines for now
    QVERIFY(journey::click(wizard, QStringLiteral("wizardForward")));
    auto* result = qobject_cast<QOR::BescheidpruefungStepErgebnispruefung*>(wizard->currentPage());
    QVERIFY2(result, qPrintable(wizard->currentStepKey()));
    QTest::mouseClick(result->postButton(), Qt::LeftButton, {}, QPoint(4, result->postButton()->height() / 2));
    QVERIFY(result->postButton()->isChecked());
    QVERIFY(journey::click(wizard, QStringLiteral("wizardForward")));
    auto* objection = qobject_cast<QOR::BescheidpruefungStepEinspruch*>(wizard->currentPage());
    QVERIFY2(objection, qPrintable(wizard->currentStepKey()));
    QCOMPARE(objection->pdfList().size(), 1);
    *letter = objection->pdfList().first().getPath();
    journey::shot(wizard, QStringLiteral("abgabe-08-einspruch"));
}
} // namespace

class TestJourneyFiling : public QObject
{
    Q_OBJECT

private slots:
    void fileAndCheckTheNotice()
    {
        testkit::TempHome home;
        testkit::FixedClock clock(QDateTime(QDate(2021, 3, 10), QTime(10, 0)));
        plantDeviation();
        const QString casePath = home.path() + QStringLiteral("/Erika Mustermann.tl20");
        QString report, letter, letterBytes;
        QStringList deviations;
        int filings = -1;
        testkit::InteractionScript script;
        QOR::Wizard::setTestDriver([&](QOR::Wizard* wizard) {
            if (wizard->objectName() == QLatin1String("elsterabgabewizard"))
                fileReturn(wizard, &report);
            else if (wizard->objectName() == QLatin1String("bescheidpruefungwizard")) {
                checkNotice(wizard, script, &letter, &deviations);
                QFile f(letter);
                if (f.open(QIODevice::ReadOnly))
                    letterBytes = QString::fromLatin1(f.read(5));
            }
        });
        const int rc = journey::run([&](QMainWindow* w) {
            enterCase(w);
            if (QTest::currentTestFailed())
                return;
            script.answerText(casePath);
            QVERIFY(journey::command(w, 3064));   // Speichern
            QVERIFY(QFile::exists(casePath));
            QVERIFY(journey::command(w, 1420));   // Steuererklärung per ELSTER versenden
            if (QTest::currentTestFailed())
                return;
            filings = AbgabeContainer().getAbgabeList().size();
            QVERIFY(journey::command(w, 3064));
            QVERIFY(journey::command(w, 9320));   // Steuerbescheid prüfen
            QVERIFY(journey::command(w, 3064));   // the objection is kept with the case
        });
        QOR::Wizard::setTestDriver(nullptr);
        QCOMPARE(rc, 0);
        QVERIFY2(!report.isEmpty(), "no send report");
        QVERIFY(report.contains(QStringLiteral("erfolgreich an das Finanzamt übermittelt")));
        QCOMPARE(filings, 1);
        const QString outbox = QorPlatformApi::Folders::elsterOutbox();
        QCOMPARE(filesIn(outbox, QStringLiteral("Erklaerung_*.xml")).size(), 1);
        QCOMPARE(filesIn(outbox, QStringLiteral("Sendebericht_*.pdf")).size(), 1);
        QCOMPARE(filesIn(QorPlatformApi::Folders::elsterInbox(), QStringLiteral("Bescheid_*.001")).size(), 1);
        // 1,200 € of expenses not recognised: income, taxable income and tax differ.
        QVERIFY2(deviations.contains(QStringLiteral("bds_Einkuenfte_NSA")), qPrintable(deviations.join(',')));
        QVERIFY2(deviations.contains(QStringLiteral("bds_ESt")), qPrintable(deviations.join(',')));
        QCOMPARE(QFileInfo(letter).fileName(), QStringLiteral("Einspruch.pdf"));
        QCOMPARE(letterBytes, QStringLiteral("%PDF-"));
    }
};

QTEST_APPLESS_MAIN(TestJourneyFiling)
#include "tst_journeyfiling.moc"
