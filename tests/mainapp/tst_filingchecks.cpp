// The filing checks of the wizard hook: filing again after a notice, the filing wizards by
// type, the start of a dispatch with missing identification numbers and the advertisement.
#include "commandtestwindow.h"
#include "kcore20/abgabecontainer.h"
#include "kcore20/datehelper.h"
#include "kcore20/globalinst.h"
#include "kgui20/filingwizards.h"
#include "kgui20/patternletter.h"
#include "kgui20/rsmainwidgetfactory.h"
#include "services/bescheidpruefung/core/bescheidfixture.h"
#include "testkit/localcloud.h"
#include <QtTest>

using namespace bescheidfixture;

namespace {
const QString kAgain = QStringLiteral("Vezaveerklärung erneut abgeben?");

// Brings the case into the state in which a further filing is questioned: filed on 1 February
// 2021, then a notice dated 1 March 2021. Both parts are needed, as noNoticeFilesWithoutAsking()
// files without a question after the first one alone.
void fileAndReceiveNotice()
{
    AbgabeContainer().addAbgabe(qorAbgabeDaten(qorAbgabeDaten::ElsterAbgabe, QorServices::BesitzerStpfl,
                                               zDateTime(zDate(2021, 2, 1), zTime(10, 0))));
    setComputation(-100);
    storeNotice(0, zDate(2021, 3, 1), 999);
}

// The end is computed by the program's own function for the Bundesland currently set, so the tests
// hold no fixed date. The start must stay equal to the notice date in fileAndReceiveNotice(), or
// the days counted from here lose their meaning.
QDate periodEnd()
{
    return QOR::global::BescheidFristablauf(QDate(2021, 3, 1), QOR::global::GetGlobal()->getBundesland());
}
} // namespace

class TestFilingChecks : public QObject
{
    Q_OBJECT

private slots:
    // The case and the other global state are shared by all tests, so each starts from a reset.
    void init() { resetAll(); }

    void types()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        // createWizzard() hands over a plain pointer that the test has to delete, so it goes
        // straight into a unique_ptr. Type 1 gives the single filing, type 3 the batch.
        std::unique_ptr<QOR::Wizard> elster(w.createWizzard(1, QStringLiteral("t"), QorServices::BesitzerStpfl));
        QVERIFY(qobject_cast<QOR::ElsterabgabeWizard*>(elster.get()));
        std::unique_ptr<QOR::Wizard> batch(w.createWizzard(3, QStringLiteral("t"), QorServices::BesitzerBeide));
        auto* stapel = qobject_cast<QOR::ElsterstapelWizard*>(batch.get());
        QVERIFY(stapel);
        QCOMPARE(stapel->text(), QStringLiteral("t"));
        QVERIFY(script.asked().isEmpty());
        // The batch's success is confirmed later, queued.
        emit stapel->wizardClosingSuccessfully();
        QVERIFY(script.asked().isEmpty());
        // No event loop runs inside a test function, so the queued confirmation is delivered by
        // hand.
        QCoreApplication::processEvents();
        QCOMPARE(script.last().title, QStringLiteral("Daten erfolgreich abgelegt"));
    }

    void objectionBoxInsideThePeriod_data()
    {
        // 0 is the last day of the period and still lies inside it; 1 is the first day outside.
        QTest::addColumn<int>("daysAfterEnd");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("wizard");
        QTest::addColumn<QString>("opened");   // dialog path or "letters"
        QTest::newRow("last day, objection") << 0 << "Vezavebescheid prüfen und einen Einspruch einlegen" << false << "NB[B]";
        // Of the answers tried here, this is the one that leads to a wizard; the others return
        // null.
        QTest::newRow("last day, file anyway") << 0 << "Vezaveerklärung dennoch versenden" << true << "";
        QTest::newRow("a day later, sample letters") << 1 << "Musterschreiben anzeigen" << false << "letters";
        // An empty answer stands for closing the box, which means not filing and opening nothing.
        QTest::newRow("closed") << 1 << "" << false << "";
    }
    void objectionBoxInsideThePeriod()
    {
        QFETCH(int, daysAfterEnd);
        QFETCH(QString, answer);
        QFETCH(bool, wizard);
        QFETCH(QString, opened);
        testkit::TempHome home;
        // Noon of the chosen day. The clock is fixed before the window is asked for a wizard,
        // since the box depends on today's date.
        testkit::FixedClock clock(QDateTime(periodEnd().addDays(daysAfterEnd), QTime(12, 0)));
        testkit::InteractionScript script;
        if (answer.isEmpty())
            script.answerClose();
        else
            script.answerButton(answer);
        CommandTestWindow w;
        fileAndReceiveNotice();
        // Letter calls and opened dialogs are recorded for the whole process. The calls are
        // cleared and the paths are compared from the old length on, so only what createWizzard()
        // adds is seen.
        QOR::PatternLetter::clearCalls();
        const QStringList before = rsMainWidgetFactory::openedDialogPaths();
        std::unique_ptr<QOR::Wizard> result(w.createWizzard(1, QString(), QorServices::BesitzerStpfl));
        QCOMPARE(bool(result), wizard);
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.last().title, kAgain);
        // value(0) gives an empty string for an empty list, so a missing button shows up as a
        // mismatch instead of an index out of range. The first button is what changes with the
        // period: objection on the last day, sample letters after it.
        QCOMPARE(script.last().buttons.value(0),
                 daysAfterEnd == 0 ? QStringLiteral("Vezavebescheid prüfen und einen Einspruch einlegen")
                                   : QStringLiteral("Musterschreiben anzeigen"));
        const QStringList newPaths = rsMainWidgetFactory::openedDialogPaths().mid(before.size());
        if (opened == QLatin1String("letters")) {
            QCOMPARE(QOR::PatternLetter::calls().size(), 1);
            QCOMPARE(QOR::PatternLetter::calls().first().group, QStringLiteral("3"));
        } else {
            QVERIFY(QOR::PatternLetter::calls().isEmpty());
            // An empty expectation means that no dialog may have been opened at all.
            QCOMPARE(newPaths, opened.isEmpty() ? QStringList() : QStringList{opened});
        }
    }

    void noNoticeFilesWithoutAsking()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        CommandTestWindow w;
        // The same filing as in fileAndReceiveNotice(), but with no notice after it.
        AbgabeContainer().addAbgabe(qorAbgabeDaten(qorAbgabeDaten::ElsterAbgabe, QorServices::BesitzerStpfl,
                                                   zDateTime(zDate(2021, 2, 1), zTime(10, 0))));
        std::unique_ptr<QOR::Wizard> result(w.createWizzard(1, QString(), QorServices::BesitzerStpfl));
        QVERIFY(result);
        QVERIFY(script.asked().isEmpty());
    }

    // The names are the case's data: never read as markup or macros in the box.
    void startKXAWithMissingNumbers()
    {
        testkit::TempHome home;
        // Makes the dispatch service available; notPossibleOffersElster() leaves this object out
        // and so gets the other explanation.
        testkit::LocalCloud cloud;
        testkit::InteractionScript script;
        script.answerClose();
        CommandTestWindow w;
        setPerson(0, QStringLiteral("<b>Max</b> $TR(ORVIKVERSAND)"), QStringLiteral("Muster"));
        w.startKXA(QStringLiteral(".person0"));
        const QorServices::Question q = script.last();
        QCOMPARE(q.buttons.value(0),
                 QStringLiteral("Vezave-Identifikationsnummer in den persönlichen Daten von <b>Max</b> $TR(ORVIKVERSAND) nachtragen"));
        QCOMPARE(q.buttons.mid(1), (QStringList{"Die Vezaveerklärung per ELSTER versenden", "Die Formulare drucken"}));
        // The message text is escaped, so "<b>" arrives as "&lt;b&gt;", while the button label
        // checked above keeps the name as typed. The macro stays unexpanded in both.
        QVERIFY(q.text.contains(QLatin1String("&lt;b&gt;Max&lt;/b&gt; $TR(ORVIKVERSAND) ist aber keine")));
    }

    void startKXAWithoutNameAsksForPersonalData()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        testkit::InteractionScript script;
        script.answerButton(QStringLiteral("Persönliche Daten eintragen"));
        CommandTestWindow w;
        const QStringList before = rsMainWidgetFactory::openedDialogPaths();
        // The person is recognised in ".person0", "x.PERSON0" and "person1" alike, so neither
        // upper case nor the text in front matters.
        w.startKXA(QStringLiteral("x.PERSON0"));
        // No name has been set since the reset, so the filing and printing buttons are missing and
        // entering the personal data is the one way on.
        QCOMPARE(script.last().buttons, QStringList{"Persönliche Daten eintragen"});
        QVERIFY(script.last().text.startsWith(QLatin1String("Der ")));
        QVERIFY(script.last().text.endsWith(QLatin1String("die Vezave-Identifikationsnummer eingetragen ist.")));
        QCOMPARE(rsMainWidgetFactory::openedDialogPaths().mid(before.size()), QStringList{"AA[M]\\AA0001"});
    }

    // Without the dispatch service the explanation offers ELSTER for the owner, and the
    // dispatch dialog does not open.
    void notPossibleOffersElster()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        script.answerButton(QStringLiteral("Vezaveerklärung per ELSTER versenden"));
        CommandTestWindow w;
        const QStringList before = rsMainWidgetFactory::openedDialogPaths();
        w.startKXA(QStringLiteral("person1"));
        QCOMPARE(script.asked().size(), 1);
        QVERIFY(script.last().text.contains(QStringLiteral("Bitte verwenden Sie Ihr persönliches ELSTER-Zertifikat.")));
        // This one dialog is the whole difference in the list, which shows both that the ELSTER
        // answer was followed and that no dispatch dialog came with it.
        QCOMPARE(rsMainWidgetFactory::openedDialogPaths().mid(before.size()), QStringList{"VEZAVE[M]\\Y502"});
        // Type 4 refuses without the service.
        script.answerClose();
        // The result can be tested without a unique_ptr, since a null pointer leaves nothing to
        // delete.
        QVERIFY(!w.createWizzard(4, QString(), QorServices::BesitzerStpfl));
    }
};

QTEST_MAIN(TestFilingChecks)
#include "tst_filingchecks.moc"
