/*
 * Checks when createWizzard() hands out the notice check and when it refuses with a message. Each
 * test sets up a state (nothing filed, a notice file in the inbox, a notice stored in the case,
 * another wizard type), then looks at the returned pointer and at what the InteractionScript
 * recorded. The fixture state is shared between tests, so init() resets it, and filing,
 * computation and notice are put in place before the call that should open the wizard.
 */
#include "mainapp/commandtestwindow.h"
#include "kcore20/elster/abgabecontainer.h"
#include "qordialogframework512/dialogmanager.h"
#include "qorplatformapi512/folders.h"
#include "kbae20/steuerfelder.h"
#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include "services/bescheidpruefung/wizards/bescheidpruefungwizard.h"
#include "services/bescheidpruefung/core/bescheidfixture.h"
#include <QDir>
#include <QtTest>

using namespace bescheidfixture;

class TestVenoWizzard : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and before each data row, so rows do not inherit
    // fixture data or dialog manager state.
    void init()
    {
        resetAll();
        Manager::DialogManager::instance(1)->resetForTests();
    }

    void noFilingAndNoNoticeExplainsWhy()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        QVERIFY(!w.createWizzard(0, QString(), QorServices::BesitzerStpfl));
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Steuerbescheid herunterladen"));
        QVERIFY(script.last().text.startsWith(QStringLiteral("<p>Sie können leider keinen Steuerbescheid")));
    }

    void filedCaseWithARetrievedNoticeOpensTheCheck()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        AbgabeContainer().addAbgabe(qorAbgabeDaten(qorAbgabeDaten::ElsterAbgabe, QorServices::BesitzerStpfl,
                                                   zDateTime(zDate(2021, 2, 1), zTime(10, 0))));
        // Filed, nothing retrieved yet: the check refuses.
        QVERIFY(!w.createWizzard(0, QString(), QorServices::BesitzerStpfl));
        setPerson(0, QStringLiteral("Max"), QStringLiteral("Mustermann"));
        fall()->setValueAt(QStringLiteral("Ad_[M]\\Ad0031_[0]\\ad31_StNr"), DatenTyp("1121081508"));
        setComputation(-100);
        // QFile creates a file but not its directory, so the inbox path has to exist before
        // open().
        QDir().mkpath(QorPlatformApi::Folders::elsterInbox());
        QFile inbox(QorPlatformApi::Folders::elsterInbox() + QStringLiteral("/bescheid.001"));
        QVERIFY(inbox.open(QIODevice::WriteOnly));
        inbox.write("StNr=1121081508\nZeitstempel=2021-03-05T10:15:00\nBescheiddatum=2021-03-01\n"
                    "bds_Festsetzung=999.00\n0600401=5000.00\n");
        // Closing flushes the buffered text to disk, so the next call can read the complete
        // notice.
        inbox.close();
        QOR::Wizard* wizard = w.createWizzard(0, QStringLiteral("t"), QorServices::BesitzerStpfl);
        QVERIFY(qobject_cast<QOR::BescheidpruefungWizard*>(wizard));
        // The driver checks the step and moves nothing on, so showWizzard() is expected to end as
        // Cancelled. It is static state and is cleared again below.
        QOR::Wizard::setTestDriver([](QOR::Wizard* wz) { QCOMPARE(wz->currentStepKey(), QOR::BescheidpruefungKeys::Bescheiddownload); });
        QCOMPARE(wizard->showWizzard(), int(QOR::Wizard::Cancelled));
        QOR::Wizard::setTestDriver(nullptr);
        delete wizard;
    }

    // A notice is checked only against the return of its own tax year; one kept in the case is
    // checked even when the retrieval brings nothing new.
    void noticeOfAnotherYearIsRefused_data()
    {
        QTest::addColumn<int>("offset");   // the notice's year against the case's; 99: none named
        QTest::addColumn<bool>("opens");
        QTest::newRow("notice of the year before") << -1 << false;
        QTest::newRow("notice of the year after") << 1 << false;
        QTest::newRow("notice of the case's year") << 0 << true;
        QTest::newRow("notice naming no year") << 99 << true;
    }
    void noticeOfAnotherYearIsRefused()
    {
        QFETCH(int, offset);
        QFETCH(bool, opens);
        const int caseYear = steuerjahrDesModus();
        // An offset of 99 leaves the year empty and the field unset. With a case year of 2020,
        // offset -1 gives "2019", and the refusal must name 2019 for the notice and 2020 for the
        // case.
        const QString year = offset == 99 ? QString() : QString::number(caseYear + offset);
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        AbgabeContainer().addAbgabe(qorAbgabeDaten(qorAbgabeDaten::ElsterAbgabe, QorServices::BesitzerStpfl,
                                                   zDateTime(zDate(2021, 2, 1), zTime(10, 0))));
        setComputation(-100);
        storeNotice(0, zDate(2021, 3, 1), 999);
        if (!year.isEmpty())
            notice(0)->setValue(QStringLiteral("Veranlagungsjahr"), DatenTyp(year));
        // qobject_cast of a null pointer is null, so a refusal reads as false without a separate
        // check.
        std::unique_ptr<QOR::Wizard> wizard(w.createWizzard(0, QStringLiteral("t"), QorServices::BesitzerStpfl));
        QCOMPARE(bool(qobject_cast<QOR::BescheidpruefungWizard*>(wizard.get())), opens);
        if (!opens) {
            QCOMPARE(script.last().title, QStringLiteral("Steuerbescheid prüfen"));
            QVERIFY2(script.last().text.contains(QStringLiteral("Der Steuerbescheid gilt für das Jahr %1, dieser Fall enthält aber die "
                                                                "Steuererklärung für %2.").arg(year).arg(caseYear)),
                     qPrintable(script.last().text));
        }
    }

    void otherTypes()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        // delete accepts null, so this line holds whether or not type 1 yields a wizard.
        delete w.createWizzard(1, QString(), QorServices::BesitzerStpfl);   // nothing filed: no question
        QVERIFY(script.asked().isEmpty());
        QVERIFY(!w.createWizzard(2, QString(), QorServices::BesitzerStpfl));
        QVERIFY(testkit::asserts().join('\n').contains(QStringLiteral("rsDroMainWindow::createWizzard unbekannter wizzard")));
    }
};

// The Q_OBJECT class is declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(TestVenoWizzard)
#include "tst_venowizzard.moc"
