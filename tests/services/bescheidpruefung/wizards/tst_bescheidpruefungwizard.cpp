#include "../core/bescheidfixture.h"
#include "services/bescheidpruefung/steps/bescheidpruefungsteps.h"
#include "services/bescheidpruefung/wizards/bescheidpruefungwizard.h"
#include <QLabel>
#include <QtTest>

using namespace bescheidfixture;
namespace Keys = QOR::BescheidpruefungKeys;

class tst_BescheidpruefungWizard : public QObject
{
    Q_OBJECT
    testkit::TempHome m_home;

private slots:
    void init()
    {
        resetAll();
        rsOptionsGlobal::getInstance()->removeOption(QStringLiteral("BescheidpruefungOpenDialogVariable"), QStringLiteral("Private"));
    }

    void stepsFollowTheResultAndTheNotice_data()
    {
        QTest::addColumn<double>("amount");   // payment > 0
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<bool>("dataSet");
        QTest::addColumn<bool>("openVariable");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<bool>("stepBar");
        const QStringList all{"Vezavebescheid Übersicht", "Vezavebescheid prüfen", "Prüfung abschließen"};
        QTest::newRow("equal with PDF") << 100.0 << true << true << false << Keys::BescheidPDFVorschau
                                        << QStringList{"Vezavebescheid Übersicht"} << true;
        QTest::newRow("equal without PDF") << 100.0 << false << true << false << Keys::Bescheidpruefung
                                           << QStringList{"Vezavebescheid prüfen"} << false;
        QTest::newRow("deviating PDF without data set") << 999.0 << true << false << false << Keys::BescheidPDFVorschau
                                                        << QStringList{"Vezavebescheid Übersicht"} << true;
        QTest::newRow("deviating") << 999.0 << false << true << false << Keys::Bescheiddownload << all << true;
        QTest::newRow("deviating, opened on a variable") << 999.0 << false << true << true << Keys::Bescheidpruefung << all << true;
        QTest::newRow("equal, the variable does not skip") << 100.0 << true << true << true << Keys::BescheidPDFVorschau
                                                           << QStringList{"Vezavebescheid Übersicht"} << true;
    }
    void stepsFollowTheResultAndTheNotice()
    {
        QFETCH(double, amount);
        QFETCH(bool, pdf);
        QFETCH(bool, dataSet);
        QFETCH(bool, openVariable);
        QFETCH(QString, first);
        QFETCH(QStringList, visible);
        QFETCH(bool, stepBar);
        setPerson(0, QStringLiteral("Max"), QStringLiteral("Mustermann"));
        setComputation(-100);
        if (dataSet)
            storeNotice(0, zDate(2021, 3, 1), amount);
        else
            notice(0)->setValue("bds_Bescheiddatum", DatenTyp(zDate(2021, 3, 1)));
        if (pdf)
            storePdf(0, QDate(2021, 3, 1));
        if (openVariable)
            rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent(QStringLiteral("BescheidpruefungOpenDialogVariable"),
                                                                          QStringLiteral("Private"), QStringLiteral("bds_ESt"));
        QOR::BescheidpruefungWizard w(QString(), QorServices::BesitzerStpfl, nullptr);
        QCOMPARE(w.objectName(), QStringLiteral("bescheidpruefungwizard"));
        QVERIFY(!w.isStepVisible(Keys::Einspruch));
        w.start();
        QCOMPARE(w.currentStepKey(), first);
        QCOMPARE(w.visibleStepTitles(), visible);
        QCOMPARE(w.isStepWidgetVisible(), stepBar);
    }

    void overviewShowsResultAndDeadline()
    {
        testkit::FixedClock clock(QDateTime(QDate(2021, 3, 27), QTime(9, 0)));
        setComputation(-100);
        storeNotice(0, zDate(2021, 3, 1), 999);
        QOR::BescheidpruefungWizard w(QString(), QorServices::BesitzerStpfl, nullptr);
        w.start();
        QCOMPARE(w.currentStepKey(), Keys::Bescheiddownload);
        auto* deadline = w.currentPage()->findChild<QLabel*>(QStringLiteral("einspruchsfrist"));
        QVERIFY(deadline);
        QVERIFY(deadline->text().contains(QStringLiteral("10 Tagen</font> am 06.04.2021")));
        QVERIFY(w.currentPage()->findChild<QWidget*>(QStringLiteral("ergebnisContainer")));
    }

    void unknownDeadlineShowsNoRow()
    {
        setComputation(-100);
        storeNotice(0, zDate(), 999);   // a notice without a usable date
        QOR::BescheidpruefungWizard w(QString(), QorServices::BesitzerStpfl, nullptr);
        w.start();
        QCOMPARE(w.currentStepKey(), Keys::Bescheiddownload);
        QVERIFY(!w.currentPage()->findChild<QLabel*>(QStringLiteral("einspruchsfrist")));
        QVERIFY(QOR::BescheidpruefungViews::einspruchsfristText(w.data()).isEmpty());
    }

    void comparisonCaptionStaysWithTheComparison()
    {
        setComputation(-100, 5000, 30000);
        storeNotice(0, zDate(2021, 3, 1), 999, 5800, 32000);
        QOR::BescheidpruefungWizard w(QString(), QorServices::BesitzerStpfl, nullptr);
        w.start();
        w.forward();
        QCOMPARE(w.currentStepKey(), Keys::Bescheidpruefung);
        QCOMPARE(w.forwardButtonText(), QStringLiteral("Weiter"));
        w.data()->getBescheidDaten()->getPosten(QStringLiteral("bds_ESt")).setStatus(3);
        emit w.einspruecheChanged();
        QCOMPARE(w.forwardButtonText(), QStringLiteral("Einspruch erstellen"));
        QVERIFY(w.isStepVisible(Keys::Einspruch));
        w.forward();
        QCOMPARE(w.currentStepKey(), Keys::ErgebnisPruefung);
        QCOMPARE(w.forwardButtonText(), QStringLiteral("Weiter"));
        w.showPreviousStep();
        w.showPreviousStep();
        QCOMPARE(w.currentStepKey(), Keys::Bescheiddownload);
        QCOMPARE(w.forwardButtonText(), QStringLiteral("Weiter"));
    }
};

QTEST_MAIN(tst_BescheidpruefungWizard)
#include "tst_bescheidpruefungwizard.moc"
