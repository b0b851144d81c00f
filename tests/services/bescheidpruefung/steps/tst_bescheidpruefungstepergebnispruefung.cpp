/*
 * Checks the result step of the notice check against a real wizard whose person, computation,
 * notice and PDF are placed by fixture functions. A test stores those records first, constructs
 * the wizard on them, hands the wizard to the step, puts variables into the wizard data and then
 * calls build(), which turns the data into visible groups, rows, summary text and radio buttons.
 * Control goes back through checkInput(), which validates and writes the chosen dispatch way into
 * the same data. Questions and errors are answered by a script that has to be filled before the
 * action that raises them. Login, edition and preview failure are process-wide, so tests reset
 * them.
 */
#include "services/bescheidpruefung/core/bescheidfixture.h"
#include "kgui20/elster/qorelstercertificateinfo.h"
#include "QorSdkCore/filesystemhelper.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include "QorSdkGui/groupbox.h"
#include "QorSdkGui/infobox.h"
#include "QorSdkGui/radiotoggle.h"
#include "kbae20/bds003_.h"
#include "kcore20/elster/prt_.h"
#include "kgui20/elster/qorelstergui.h"
#include "kgui20/elster/qorelstertaxcore.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "testkit/localcloud.h"
#include "kgui20/widgets/rsinfobutton.h"
#include "qorplatformapi512/rslog.h"
#include "services/bescheidpruefung/steps/bescheidpruefunginfocenter.h"
#include "services/bescheidpruefung/steps/bescheidpruefunginfocenterinfowidget.h"
#include "services/bescheidpruefung/steps/bescheidpruefungstepergebnispruefung.h"
#include "services/bescheidpruefung/steps/bescheidpruefungsteps.h"
#include "services/bescheidpruefung/wizards/bescheidpruefungwizard.h"
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace bescheidfixture;
using Step = QOR::BescheidpruefungStepErgebnispruefung;
using Data = QOR::BescheidpruefungWizardData;
using Variablen = Data::Variablen;

namespace {
// Collects label texts at any depth below the widget, in the order findChildren returns them. A
// null widget gives an empty list, so a missing container shows up as a failed comparison and not
// as a crash.
QStringList labelTexts(QWidget* w)
{
    QStringList out;
    if (!w)
        return out;
    for (QLabel* l : w->findChildren<QLabel*>())
        out << l->text();
    return out;
}
} // namespace

// The home member is created with the test object and lasts through all test functions, so records
// and options are written there. A test that needs a fresh home of its own, such as dispatchWays,
// creates a further one locally.
class tst_BescheidpruefungStepErgebnispruefung : public QObject
{
    Q_OBJECT
    testkit::TempHome m_home;

    // A wizard over a deviating notice (or an equal one) and the result step on its data.
    struct Fixture
    {
        // Must stay declared before the step: members are destroyed in reverse order, so the step
        // goes first while the wizard it was given is still alive.
        std::unique_ptr<QOR::BescheidpruefungWizard> wizard;
        std::unique_ptr<Step> step;
        Data* data() const { return wizard->data(); }
        // Comes back by value, yet works as a handle: tests call set() or setStatus() on the
        // result and the next build() shows the change.
        BescheidPosten posten(const char* name) const { return data()->getBescheidDaten()->getPosten(QString::fromLatin1(name)); }
    };
    // With the default amount the notice deviates from the computation in all three figures: 999
    // against 100 to pay, 5800 against 5000 and 32000 against 30000.
    void make(Fixture& f, double amount = 999, bool pdf = false)
    {
        setPerson(0, QStringLiteral("Max"), QStringLiteral("Mustermann"));
        // The two signs run opposite ways. The computation counts a refund as positive, the notice
        // counts a payment as positive, so -100 here equals a notice amount of 100.
        setComputation(-100, 5000, 30000);
        storeNotice(0, zDate(2021, 3, 1), amount, 5800, 32000);
        if (pdf)
            storePdf(0, QDate(2021, 3, 1));
        // Constructed after the records are stored, because construction already works on them:
        // changeAfterTheNotice relies on it to freeze the result as filed.
        f.wizard.reset(new QOR::BescheidpruefungWizard(QString(), QorServices::BesitzerStpfl, nullptr));
        f.data()->processBescheiddaten();
        QVERIFY(f.data()->getBescheidDaten());
        // Built on the wizard but not yet filled. The caller sets its variables first and then
        // calls build() itself.
        f.step.reset(new Step(f.wizard.get(), f.wizard.get(), QString()));
    }

private slots:
    // QtTest runs this before each test function and again before each data row, so a preview
    // failure or an error recorded by one row cannot reach the next.
    void init()
    {
        resetAll();
        qorElsterTaxCore::setPreviewFailure(QStringList());
        qorElsterGui::shownErrors().clear();
    }

    void groupsFollowPointsAndCorrections_data()
    {
        QTest::addColumn<bool>("points");
        QTest::addColumn<bool>("corrections");
        QTest::addColumn<bool>("korrekturenVisible");
        QTest::addColumn<bool>("groupsVisible");
        QTest::addColumn<bool>("summaryVisible");
        QTest::addColumn<QString>("forward");
        // Neither points nor corrections: the summary box stands alone and the wizard can finish
        // here.
        QTest::newRow("nothing") << false << false << false << false << true << QOR::KnownButtonStrings::Fertig();
        QTest::newRow("corrections only") << false << true << true << false << false << QOR::KnownButtonStrings::Fertig();
        // Points win over corrections: the corrections panel stays hidden although corrections
        // exist, and the forward button leads on to sending the objection.
        QTest::newRow("points and corrections") << true << true << false << true << false << QOR::KnownButtonStrings::WeiterEinspruchVersenden();
        QTest::newRow("points only") << true << false << false << true << false << QOR::KnownButtonStrings::WeiterEinspruchVersenden();
    }
    void groupsFollowPointsAndCorrections()
    {
        QFETCH(bool, points);
        QFETCH(bool, corrections);
        QFETCH(bool, korrekturenVisible);
        QFETCH(bool, groupsVisible);
        QFETCH(bool, summaryVisible);
        QFETCH(QString, forward);
        Fixture f;
        make(f);
        // Both variable lists have to be set before build(), since the visibility of the groups is
        // decided there.
        if (points)
            f.data()->setEinspruchsVariablen({{"bds_ESt", "Festgesetzte Steuer"}});
        if (corrections)
            f.data()->setKorrekturVariablen({{"bds_zvE", "Einkommen"}});
        f.step->build();
        // Asks isHidden() and not isVisible(), because the step is never shown on screen:
        // isVisible() would be false for every child, while isHidden() reflects what build()
        // explicitly hid.
        QCOMPARE(!f.step->korrekturenPanel()->isHidden(), korrekturenVisible);
        QCOMPARE(!f.step->einspruchGroup()->isHidden(), groupsVisible);
        QCOMPARE(!f.step->versandartGroup()->isHidden(), groupsVisible);
        QCOMPARE(!f.step->summaryBox()->isHidden(), summaryVisible);
        QCOMPARE(f.step->navigationButtonTexts().forward().text(), forward);
        QCOMPARE(f.step->infocenter()->infoWidget()->title(), QStringLiteral("Ergebnis der Prüfung"));
        // The help link on objections belongs to the text for the case with points, so its
        // presence has to match the flag in both directions.
        QCOMPARE(f.step->infocenter()->infoWidget()->text().contains(QStringLiteral("help:///ao/einspruch.html")), points);
        if (summaryVisible)
            QVERIFY(f.step->summaryBox()->text().contains(QStringLiteral("Nichts geändert")));
    }

    // The rows cover refund, payment and zero with an equal result. The paper note is expected
    // exactly where no PDF is stored.
    void equalResultSummary_data()
    {
        QTest::addColumn<double>("amount");   // the office's fixed amount; payment > 0
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<bool>("business");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<bool>("paperNote");
        QTest::newRow("refund") << -100.0 << false << false << "Erstattung:" << "Freuen Sie sich, das Finanzamt überweist Ihnen 100,00 auf Ihr Konto."
                                << true;
        QTest::newRow("refund with PDF") << -100.0 << true << false << "Erstattung:" << "überweist Ihnen" << false;
        // An empty sentence means that the cheerful refund line must be absent; the heading for
        // the refund still appears.
        QTest::newRow("business edition") << -100.0 << false << true << "Erstattung:" << QString() << true;
        QTest::newRow("payment") << 250.0 << true << false << "Nachzahlung:" << "Es bleibt bei einer Nachzahlung von 250" << false;
        // Zero is not treated as a refund. The boundary falls on the payment side and reads as a
        // payment of 0.
        QTest::newRow("nothing to pay reads as a payment") << 0.0 << true << false << "Nachzahlung:" << "Es bleibt bei einer Nachzahlung von 0"
                                                           << false;
    }
    void equalResultSummary()
    {
        QFETCH(double, amount);
        QFETCH(bool, pdf);
        QFETCH(bool, business);
        QFETCH(QString, kind);
        QFETCH(QString, sentence);
        QFETCH(bool, paperNote);
        if (business)
            QOR::global::GetGlobal()->setBusinessVersion(true);
        setPerson(0, QStringLiteral("Max"), QStringLiteral("Mustermann"));
        // Negated so that both sides agree: a notice of -100 is a refund, which the computation
        // expresses as +100. Without the sign change the wizard would report a deviation and the
        // summary would not be the one under test.
        setComputation(-amount);
        storeNotice(0, zDate(2021, 3, 1), amount);
        if (pdf)
            storePdf(0, QDate(2021, 3, 1));
        QOR::BescheidpruefungWizard w(QString(), QorServices::BesitzerStpfl, nullptr);
        QVERIFY(!w.data()->hasErgebnisAbweichung());
        Step step(&w, &w, QString());
        step.build();
        QVERIFY(!step.summaryBox()->isHidden());
        const QString html = step.summaryBox()->text();
        QVERIFY2(html.contains(QStringLiteral("Alles anerkannt!")), qPrintable(html));
        QVERIFY(html.contains(kind));
        // Format markers in the text template have to be replaced before the text reaches the box;
        // a leftover marker would be visible to the user.
        QVERIFY(!html.contains(QStringLiteral("$SEMIBOLD_ON")));
        if (sentence.isEmpty())
            QVERIFY(!html.contains(QStringLiteral("Freuen Sie sich")));
        else
            QVERIFY2(html.contains(sentence), qPrintable(html));
        QCOMPARE(step.infocenter()->infoWidget()->title(), QStringLiteral("Steuerbescheid prüfen"));
        QCOMPARE(step.infocenter()->infoWidget()->text().contains(QStringLiteral("Nur der Papiersteuerbescheid ist rechtlich relevant.")),
                 paperNote);
        QVERIFY(step.infocenter()->infoWidget()->text().contains(QStringLiteral("Solche Abweichungen sind nicht relevant.")));
        // The edition is a global setting, so it is put back before the next row or test function
        // runs.
        QOR::global::GetGlobal()->setBusinessVersion(false);
    }

    // The office agreed with the return as filed, then the return changed: the new result and the ways left
    // are named, in the result step and in the comparison box, with the deadline decided by the day.
    void changeAfterTheNotice_data()
    {
        QTest::addColumn<double>("now");   // the computation's balance now; the notice and the frozen value say 100 to pay
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("expected");   // empty: no note
        QTest::newRow("unchanged") << -100.0 << QDate(2021, 3, 10) << QString();
        // The parts between the bars are checked one by one. A balance of 50 is a refund of 50,00,
        // and on 10 March an objection is still possible.
        QTest::newRow("within the deadline") << 50.0 << QDate(2021, 3, 10)
                                             << "kommt das Programm jetzt auf eine Erstattung von 50,00|können Sie dafür Einspruch einlegen";
        // A balance of -300 is a payment of 300,00. By 1 June the deadline is over, so the text
        // names its end and a changed return in place of the objection.
        QTest::newRow("deadline passed") << -300.0 << QDate(2021, 6, 1)
                                         << "jetzt auf eine Nachzahlung von 300,00|Die Einspruchsfrist endete am|geänderte Steuererklärung";
    }
    void changeAfterTheNotice()
    {
        QFETCH(double, now);
        QFETCH(QDate, today);
        QFETCH(QString, expected);
        // Fixed before the first wizard exists, so that both wizards and both views judge the
        // deadline by the same day, whatever the real date is.
        testkit::FixedClock clock(QDateTime(today, QTime(12, 0)));
        setPerson(0, QStringLiteral("Max"), QStringLiteral("Mustermann"));
        setComputation(-100);
        // 100 to pay matches the computation of -100 set above, so the office has agreed with the
        // return as filed.
        storeNotice(0, zDate(2021, 3, 1), 100);
        {
            QOR::BescheidpruefungWizard first(QString(), QorServices::BesitzerStpfl, nullptr);   // freezes the result as filed
        }
        // Changes the computation after the first wizard is gone. The second wizard compares the
        // notice with the frozen result, so it still sees no deviation and can report the later
        // change separately.
        setComputation(now);
        QOR::BescheidpruefungWizard w(QString(), QorServices::BesitzerStpfl, nullptr);
        QVERIFY(!w.data()->hasErgebnisAbweichung());
        Step step(&w, &w, QString());
        step.build();
        // Built without a parent, so the test owns the box and has to delete it.
        std::unique_ptr<QWidget> box(QOR::BescheidpruefungViews::buildErgebnisVergleich(nullptr, w.data()));
        auto* info = qobject_cast<QOR::InfoBox*>(box.get());
        QVERIFY(info);
        // Both views have to tell the same story, so the same checks run over the step's summary
        // and the comparison box.
        for (const QString& html : {step.summaryBox()->text(), info->text()}) {
            QVERIFY2(html.contains(QStringLiteral("Alles anerkannt!")), qPrintable(html));
            QCOMPARE(html.contains(QStringLiteral("Nach dem Bescheid geändert")), !expected.isEmpty());
            for (const QString& part : expected.split(QLatin1Char('|'), Qt::SkipEmptyParts))
                QVERIFY2(html.contains(part), qPrintable(html));
            // The two March rows lie within the deadline. The row with a change must name the last
            // day, the unchanged row must not, hence the comparison with the flag. The June row is
            // covered by its expected parts.
            if (today.month() == 3)
                QVERIFY2(html.contains(QStringLiteral("Bis zum %1").arg(w.data()->getFristablauf().toQDate().toString(QStringLiteral("dd.MM.yyyy"))))
                             == !expected.isEmpty(),
                         qPrintable(html));
            QVERIFY(!html.contains(QStringLiteral("$SEMIBOLD")));
        }
    }

    // Values of the office and of the return are shown literally, in the kind of their record.
    void correctionRows()
    {
        Fixture f;
        make(f);
        BescheidPosten txt = f.posten("bds_Vezavenummer_TXT");
        QVERIFY(!txt.isNull());
        // Holds a tag, an ampersand and a percent placeholder on purpose. Inserted unescaped, the
        // tag would be rendered; with chained arg() calls, %1 or %2 inside a value would be
        // replaced by the value that follows.
        txt.set("bescheid", DatenTyp(QStringLiteral("12/345 <b>%1</b> & Co")));
        txt.set("orgwert", DatenTyp(QStringLiteral("12/345")));
        txt.set("programm", DatenTyp(QStringLiteral("12/346 %2")));
        BescheidPosten art = f.posten("bds_Veranlagungsart_INT");
        // A whole number, unlike the text above and the euro amounts below. The row has to show it
        // bare, without decimals.
        art.set("bescheid", DatenTyp(4));
        art.set("orgwert", DatenTyp(1));
        art.set("programm", DatenTyp(3));
        BescheidPosten zve = f.posten("bds_zvE");
        zve.set("bescheid", DatenTyp(EuroType::fromDouble(32000)));
        zve.set("orgwert", DatenTyp(EuroType::fromDouble(30000)));
        zve.set("programm", DatenTyp(EuroType::fromDouble(31000)));
        // One of the four names has no record behind it.
        f.data()->setKorrekturVariablen(
            {{"bds_Vezavenummer_TXT", "Nummer"}, {"bds_Fehlt", "Fehlt"}, {"bds_Veranlagungsart_INT", "Veranlagung"}, {"bds_zvE", "Einkommen"}});
        f.step->build();
        const QStringList rows = labelTexts(f.step->korrekturenRows());
        // Four variables give three rows: the name without a record is left out, and the others
        // keep their order, so index 1 is the second record and index 2 the amount.
        QCOMPARE(rows.size(), 3);
        // The helper gets the raw values and does the escaping itself. Passing values that are
        // already escaped would escape them twice.
        QCOMPARE(rows[0], Step::korrekturRowText(QStringLiteral("Nummer"), QStringLiteral("12/345 <b>%1</b> & Co"), QStringLiteral("12/345"),
                                                 QStringLiteral("12/346 %2")));
        QVERIFY(rows[0].contains(QStringLiteral("12/345 &lt;b&gt;%1&lt;/b&gt; &amp; Co")));
        QVERIFY(rows[0].contains(QStringLiteral(">12/346 %2<")));
        // The angle brackets tie each digit to a whole table value; a plain search for 4 could
        // also match a number elsewhere in the markup.
        QVERIFY(rows[1].contains(QStringLiteral(">4<")) && rows[1].contains(QStringLiteral(">1<")) && rows[1].contains(QStringLiteral(">3<")));
        // Compares with the amount type's own formatting, so the expectation does not depend on
        // how separators are written.
        QVERIFY(rows[2].contains(EuroType::fromDouble(32000).getText(2, 12)));
        QVERIFY(rows[2].contains(EuroType::fromDouble(31000).getText(2, 12)));
        // A refresh rebuilds the rows.
        f.data()->setKorrekturVariablen({{"bds_zvE", "Einkommen"}});
        f.step->build();
        QCOMPARE(labelTexts(f.step->korrekturenRows()).size(), 1);
    }

    void pointsListAndSuspension()
    {
        Fixture f;
        make(f);
        f.data()->setEinspruchsVariablen({{"bds_ESt", "Steuer"}, {"bds_zvE", "Einkommen"}, {"bds_SolZ", "Soli"}});
        f.step->build();
        QCOMPARE(labelTexts(f.step->einspruchPunkte()), (QStringList{"- Steuer", "- Einkommen", "- Soli"}));
        // Shrinking the list from three to two shows that old lines leave the container within
        // build(). findChildren would still find labels that merely wait for deleteLater().
        f.data()->setEinspruchsVariablen({{"bds_ESt", "Steuer"}, {"bds_zvE", "Einkommen"}});
        f.step->build();
        QCOMPARE(labelTexts(f.step->einspruchPunkte()), (QStringList{"- Steuer", "- Einkommen"}));

        testkit::InteractionScript script;
        // Queued before the toggle is touched, because switching it on asks at once and needs the
        // answer ready.
        script.answerButton(0);
        f.step->advToggle()->setChecked(true);
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Antrag auf Aussetzung der Vollziehung"));
        QVERIFY(script.last().text.contains(QStringLiteral("$DEF(PROZENTANSATZ;%01.1f) % für jeden vollen Monat")));
        QVERIFY(f.data()->isAussetzungDerVollziehung());
        // Switching off withdraws the request without a question, so the number of questions stays
        // at one while the flag is cleared.
        f.step->advToggle()->setChecked(false);
        QCOMPARE(script.asked().size(), 1);
        QVERIFY(!f.data()->isAussetzungDerVollziehung());
        // A refresh shows the stored flag without asking again.
        f.data()->setAussetzungDerVollziehung(true);
        // build() has to set the toggle from the flag without running the path of a user's click,
        // or this refresh would ask a second time.
        f.step->build();
        QVERIFY(f.step->advToggle()->isChecked());
        QCOMPARE(script.asked().size(), 1);

        QSignalSpy shown(f.step.get(), &Step::showEinspruch);
        f.step->findChild<QPushButton*>(QStringLiteral("einspruchAnsehen"))->click();
        QCOMPARE(shown.count(), 1);
    }

    void dispatchWays_data()
    {
        QTest::addColumn<bool>("serviceAllowed");
        QTest::addColumn<bool>("filedByService");
        QTest::addColumn<bool>("serviceButton");
        QTest::addColumn<bool>("certificate");
        QTest::addColumn<QString>("checked");
        // ELSTER is preselected only with a certificate to sign with, else the post.
        QTest::newRow("no service, a certificate") << false << false << false << true << "versandart_1";
        QTest::newRow("no service, no certificate") << false << false << false << false << "versandart_2";
        // The service is preselected when the return was filed through it. Being offered is not
        // enough: in the next row it is available too, but the certificate decides for ELSTER.
        QTest::newRow("service, filed through it") << true << true << true << false << "versandart_4";
        QTest::newRow("service, filed otherwise") << true << false << true << true << "versandart_1";
    }
    void dispatchWays()
    {
        QFETCH(bool, serviceAllowed);
        QFETCH(bool, filedByService);
        QFETCH(bool, serviceButton);
        QFETCH(bool, certificate);
        QFETCH(QString, checked);
        // A home for each row keeps the certificate file written below from reaching the following
        // row, which expects none.
        testkit::TempHome home;
        if (certificate) {
            // The folder may not exist in a fresh home, and the file cannot be written without it.
            QDir().mkpath(QFileInfo(qorElsterCertificateInfo::fileName()).absolutePath());
            QVERIFY(QOR::FileSystemHelper::writeFile(qorElsterCertificateInfo::fileName(),
                                                     "[{\"name\": \"Eva Beispiel\", \"gueltigBis\": \"31.12.2022\", \"medium\": 1}]"));
        }
        // The dispatch service is offered to a logged-in account.
        std::unique_ptr<testkit::LocalCloud> cloud;
        // Has to exist before the step is built, since build() decides then whether the service
        // button is created.
        if (serviceAllowed)
            cloud.reset(new testkit::LocalCloud);
        Fixture f;
        make(f);
        if (filedByService)
            fall()->Prt(true)->setKXAStatus(false, QorServices::BesitzerStpfl, QOR::KXADatenEntry::Versendet);
        f.data()->setEinspruchsVariablen({{"bds_ESt", "Steuer"}});
        f.step->build();
        QCOMPARE(f.step->versanddienstButton() != nullptr, serviceButton);
        QList<QRadioButton*> ways = f.step->versandartGroup()->findChildren<QRadioButton*>();
        // Without the service the button is not merely hidden but absent, so three ways are found
        // in place of four.
        QCOMPARE(ways.size(), serviceButton ? 4 : 3);
        QRadioButton* on = nullptr;
        for (QRadioButton* r : ways)
            if (r->isChecked())
                on = r;
        // Guards the next line: with no way checked the pointer would still be null.
        QVERIFY(on);
        QCOMPARE(on->objectName(), checked);
        QVERIFY(f.step->elsterButton()->text().startsWith(QStringLiteral("Mit Ihrem ELSTER-Zertifikat - Sie benötigen ein Konto auf ")));
        if (serviceButton) {
            QCOMPARE(f.step->versanddienstButton()->text(), QStringLiteral("Per orvik:Versand - Einspruch digital versenden"));
            // Shown first.
            auto* right = f.step->versanddienstButton()->parentWidget();
            QVERIFY(f.step->versanddienstButton()->geometry().top() <= f.step->elsterButton()->geometry().top() || !right->isVisible());
        }
        // The access manager is a singleton, so a login would otherwise last into the next row and
        // offer the service there.
        if (cloud)
            rsCloudAccessManager::getInstance()->logout();
    }

    // A click alone stores nothing; going forward stores the checked way, and a refresh re-checks it.
    void dispatchChoiceIsStoredOnTheWayForward()
    {
        Fixture f;
        make(f);
        f.step->build();
        // No points are set, so the dispatch group is hidden here; storing and re-checking the
        // choice works all the same.
        f.step->postButton()->setChecked(true);
        QCOMPARE(f.data()->getVersandart(), int(QOR::UNKNOWN));
        QVERIFY(f.step->checkInput(QOR::WizardForward));
        QCOMPARE(f.data()->getVersandart(), int(QOR::POST));
        f.step->elsterButton()->setChecked(true);
        // Going back is allowed but stores nothing: ELSTER is checked on screen while the data
        // still says post, and the build() below returns the screen to the stored way.
        QVERIFY(f.step->checkInput(QOR::WizardBackward));
        QCOMPARE(f.data()->getVersandart(), int(QOR::POST));
        f.step->build();
        QVERIFY(f.step->postButton()->isChecked());
        f.step->prepareSideWidget();
        QCOMPARE(f.data()->getVersandart(), int(QOR::POST));
    }

    void placeholderQuestion_data()
    {
        QTest::addColumn<int>("answer");   // -1 closed
        QTest::addColumn<bool>("passes");
        QTest::addColumn<int>("shown");
        // The answer is the index of the button. Editing stops the step and emits the signal that
        // opens the objection, creating anyway lets it pass, and closing stops it without opening
        // anything.
        QTest::newRow("edit the objection") << 0 << false << 1;
        QTest::newRow("create anyway") << 1 << true << 0;
        QTest::newRow("closed") << -1 << false << 0;
    }
    void placeholderQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, passes);
        QFETCH(int, shown);
        Fixture f;
        make(f);
        BescheidPosten est = f.posten("bds_ESt");
        est.setEinspruchText(QStringLiteral("[eins] und [zwei] und [drei] und [vier] und [fünf]"));
        est.setStatus(3);
        f.data()->setEinspruchsVariablen({{"bds_ESt", "Steuer"}});
        f.step->build();
        // Post is chosen because it needs neither a reason nor the electronic preview, so the
        // placeholder question is the one thing that can stop the step.
        f.step->postButton()->setChecked(true);
        QSignalSpy spy(f.step.get(), &Step::showEinspruch);
        testkit::InteractionScript script;
        if (answer < 0)
            script.answerClose();
        else
            script.answerButton(answer);
        QCOMPARE(f.step->checkInput(QOR::WizardForward), passes);
        QCOMPARE(spy.count(), shown);
        QCOMPARE(script.asked().size(), 1);
        const QorServices::Question q = script.last();
        QCOMPARE(q.title, QStringLiteral("Platzhalter gefunden"));
        QCOMPARE(q.buttons, (QStringList{"Einspruch bearbeiten", "Einspruch dennoch erzeugen"}));
        // Two breaks join the three snippets, and the paragraph breaks before and after add two
        // each: six in all, although the text holds five placeholders.
        QCOMPARE(q.text.count(QStringLiteral("<br>")), 2 + 2 + 2);   // three snippets between the two paragraph breaks
        QVERIFY(q.text.contains(QStringLiteral("drei")));
    }

    void electronicWaysNeedReasonsAndThePreview_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("previewFails");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("error");
        // A missing reason stops the two electronic ways before anything is sent, with the same
        // message for ELSTER and the service.
        QTest::newRow("ELSTER without reason") << int(QOR::ELSTER) << QString() << false << false
                                               << "Sie haben Ihren Einspruch bislang nicht begründet.";
        QTest::newRow("service without reason") << int(QOR::KXA) << QString() << false << false
                                                << "Sie haben Ihren Einspruch bislang nicht begründet.";
        QTest::newRow("ELSTER preview fails") << int(QOR::ELSTER) << "Zu hoch." << true << false << "Fehler -9969";
        QTest::newRow("ELSTER passes") << int(QOR::ELSTER) << "Zu hoch." << false << true << QString();
        QTest::newRow("post needs no reason") << int(QOR::POST) << QString() << false << true << QString();
        // The preview is set to fail here and the step still passes, which shows that this way
        // does not consult it.
        QTest::newRow("e-mail needs no reason") << int(QOR::EMAIL) << QString() << true << true << QString();
    }
    void electronicWaysNeedReasonsAndThePreview()
    {
        QFETCH(int, way);
        QFETCH(QString, text);
        QFETCH(bool, previewFails);
        QFETCH(bool, passes);
        QFETCH(QString, error);
        // Needed for the service row: without a login there is no service button that build()
        // could check.
        testkit::LocalCloud cloud;   // the dispatch service is offered
        Fixture f;
        make(f);
        fall()->setValueAt(QStringLiteral("Ad_[M]\\Ad0031_[0]\\ad31_StNr"), DatenTyp(QStringLiteral("1121081508150")));
        BescheidPosten est = f.posten("bds_ESt");
        est.setEinspruchText(text);
        est.setStatus(text.isEmpty() ? 1 : 3);
        f.data()->setEinspruchsVariablen({{"bds_ESt", "Steuer"}});
        // Stored before build(), which then checks the matching radio button, so no click has to
        // be simulated.
        f.data()->setVersandart(way);
        f.step->build();
        if (previewFails)
            qorElsterTaxCore::setPreviewFailure({QStringLiteral("Steuernummer ungültig")});
        testkit::InteractionScript script;
        // Queued in all rows. The passing rows then prove through the count of zero that nothing
        // used it.
        script.answerButton(0);
        QCOMPARE(f.step->checkInput(QOR::WizardForward), passes);
        // A refused step keeps the chosen way, so the user finds the selection unchanged after the
        // error.
        QCOMPARE(f.data()->getVersandart(), way);
        if (error.isEmpty()) {
            QCOMPARE(script.asked().size(), 0);
        } else {
            QCOMPARE(script.asked().size(), 1);
            QCOMPARE(script.last().title, QStringLiteral("Fehler"));
            QVERIFY2(script.last().text.contains(error), qPrintable(script.last().text));
        }
        rsCloudAccessManager::getInstance()->logout();
    }

    void unknownWayIsLogged()
    {
        Fixture f;
        make(f);
        f.step->build();
        // Cleared after build(), so that messages from setting up the step cannot satisfy the
        // check below.
        QorPlatformApi::LogSink::clear();
        // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is
        // switched off first. That is the way to reach a state with nothing checked.
        for (QRadioButton* r : f.step->versandartGroup()->findChildren<QRadioButton*>())
            r->setAutoExclusive(false), r->setChecked(false);
        // Called directly, because no click by a user leads to a state without a checked way. The
        // stored way has to stay unknown.
        f.step->versandartToggled(false);
        QCOMPARE(f.data()->getVersandart(), int(QOR::UNKNOWN));
        QVERIFY(QorPlatformApi::LogSink::texts(QorPlatformApi::LogSink::Assert).join("\n").contains(QStringLiteral("l_vs != EinspruchVersandart::UNKNOWN nicht unterstützte Versandart.")));
    }

    void noWizardData()
    {
        // With neither wizard nor data the step still has to build: the summary stays hidden, the
        // info title is empty, going forward is not blocked, and the title falls back to a
        // default-constructed date.
        Step step(nullptr, nullptr, QString());
        step.build();
        QVERIFY(step.summaryBox()->isHidden());
        QCOMPARE(step.infocenter()->infoWidget()->title(), QString());
        QVERIFY(step.checkInput(QOR::WizardForward));
        QCOMPARE(step.findChild<QLabel*>(QStringLiteral("bescheidErgebnisTitle"))->text(), QStringLiteral("Steuerbescheid vom ") + zDate().getString(QString()));
    }
};

// Supplies the application object that widgets need. The moc output is included below because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_BescheidpruefungStepErgebnispruefung)
#include "tst_bescheidpruefungstepergebnispruefung.moc"
