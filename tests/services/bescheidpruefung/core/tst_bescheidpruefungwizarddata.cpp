/*
 * Runs BescheidpruefungWizardData against a case prepared by the fixture. A test stores a notice,
 * a PDF or a computation in the case, lets a Data object load the notice and read the program's
 * values, and then checks amounts, deadlines, deviations and objections. The case, not the Data
 * object, carries what must outlive one check, so several tests build a second Data object to see
 * what was kept. Tests that depend on the current day pin it with a FixedClock.
 */
#include "bescheidfixture.h"
#include "kcore20/text/datehelper.h"
#include <QtTest>

using namespace bescheidfixture;
using Data = QOR::BescheidpruefungWizardData;

class tst_BescheidpruefungWizardData : public QObject
{
    Q_OBJECT
    testkit::TempHome m_home;

private slots:
    // Qt Test calls init before each test function and again before each data row, so a value
    // frozen by one row cannot reach the next.
    void init() { resetAll(); }

    void noticeAmounts_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("amended");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<bool>("refund");
        QTest::addColumn<bool>("isAmended");
        // The sign of the stored amount moves into the refund flag: -1234.56 is read as 123456
        // cents with refund true, and 500.0 as 50000 cents with refund false.
        QTest::newRow("refund") << -1234.56 << "3" << qint64(123456) << false << true << false;
        QTest::newRow("payment") << 500.0 << "4" << qint64(50000) << false << false << true;
        // A zero amount is null and counts as no refund, and the unknown code "x" is not read as
        // an amended notice.
        QTest::newRow("zero") << 0.0 << "x" << qint64(0) << true << false << false;
    }
    void noticeAmounts()
    {
        QFETCH(double, amount);
        QFETCH(QString, amended);
        QFETCH(qint64, cents);
        QFETCH(bool, isNull);
        QFETCH(bool, refund);
        QFETCH(bool, isAmended);
        // The notice has to be in the case before loadVezavebescheid runs, since that call is what
        // brings its values into the Data object.
        storeNotice(0, zDate(2021, 3, 1), amount);
        notice(0)->setValue("0680000853", DatenTyp(amended));
        Data d;
        d.loadVezavebescheid();
        QCOMPARE(d.getBescheidwert().getCent(), cents);
        QCOMPARE(d.getBescheidwert().isNull(), isNull);
        QCOMPARE(d.isBescheidErstattung(), refund);
        QCOMPARE(d.isGeaenderterBescheid(), isAmended);
        QCOMPARE(d.getBescheiddatum(), zDate(2021, 3, 1));
        QCOMPARE(d.getVezavenummer(), QStringLiteral("1121081508150"));
        QCOMPARE(d.getEingangsdatum(), zDate(2021, 3, 5));
    }

    void ownerTwoReadsTheSpousesNotice()
    {
        // The two notices differ in date and sign, so either value shows which one was read: index
        // 0 is dated 1 March with a payment, index 1 is dated 1 April with a refund.
        storeNotice(0, zDate(2021, 3, 1), 100);
        storeNotice(1, zDate(2021, 4, 1), -200);
        Data d;
        d.setBesitzer(QorServices::BesitzerEhegatte);
        d.loadVezavebescheid();
        QCOMPARE(d.getBescheiddatum(), zDate(2021, 4, 1));
        QVERIFY(d.isBescheidErstattung());
        // With both owners selected the notice at index 0 is read again. The same Data object is
        // reused, so loading must replace the values of the spouse's notice.
        d.setBesitzer(QorServices::BesitzerBeide);
        d.loadVezavebescheid();
        QCOMPARE(d.getBescheiddatum(), zDate(2021, 3, 1));
    }

    void pdfPart()
    {
        // Only a PDF: number, dates and deadline come from it.
        storePdf(0, QDate(2021, 3, 10));
        Data d;
        d.loadVezavebescheid();
        QCOMPARE(d.getVezavebescheid()->getKind(), 2);
        QCOMPARE(d.getVezavenummer(), QStringLiteral("1121099999999"));
        QCOMPARE(d.getBescheiddatum(), zDate(2021, 3, 10));
        QVERIFY(d.hasFristablauf());
        // Both parts: the ELSTER number is the PDF's, the display number and the date the data set's.
        storeNotice(0, zDate(2021, 3, 1), 100);
        d.loadVezavebescheid();
        QCOMPARE(d.getVezavenummer(), QStringLiteral("1121099999999"));
        QCOMPARE(d.getAnzeigeVezavenummer(), QStringLiteral("1121081508150"));
        QCOMPARE(d.getBescheiddatum(), zDate(2021, 3, 1));
        // The deadline runs from the PDF's date although the notice date shown is the data set's.
        // 10 March plus three days is Saturday 13 March, delivery moves to Monday 15 March, and
        // one month later is 15 April; counting from 1 March would give 6 April.
        QCOMPARE(d.getFristablauf().toQDate(), QOR::global::BescheidFristablauf(QDate(2021, 3, 10), 0));
        QCOMPARE(d.getEingangsdatum(), zDate(2021, 3, 7));
        const qorElsterPDFPrintItem item = d.getVezavebescheidPDFItem();
        QVERIFY(!item.isEmpty());
        // The title carries the PDF's own date, 10 March, not the 1 March that getBescheiddatum
        // now returns.
        QCOMPARE(item.getTitle(), QStringLiteral("Steuerbescheid vom 10.03.2021"));
        // The item must point to a real file holding the stored bytes, so the content is read back
        // and not just the path compared.
        QFile f(item.getPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("%PDF-1.4 x"));
    }

    void deadline_data()
    {
        // The rows follow one rule: notice date plus three days, moved to the next working day,
        // plus one month, moved again if needed. The land number selects the regional holidays, so
        // the same notice date can end on different days.
        QTest::addColumn<QDate>("notice");
        QTest::addColumn<int>("land");
        QTest::addColumn<QDate>("deadline");
        QTest::newRow("plain") << QDate(2021, 3, 1) << 0 << QDate(2021, 4, 6);   // 4.3. + 1 month; 4.4. Easter Sunday, 5.4. Monday holiday
        QTest::newRow("delivery on saturday") << QDate(2021, 2, 3) << 0 << QDate(2021, 3, 8);   // 6.2. -> 8.2. -> 8.3.
        QTest::newRow("delivery on All Saints in BW") << QDate(2019, 10, 29) << 1 << QDate(2019, 12, 4);   // 1.11. -> 4.11. -> 4.12.
        QTest::newRow("All Saints is no holiday in Berlin") << QDate(2019, 10, 29) << 3 << QDate(2019, 12, 2);   // 1.12. Sunday
        QTest::newRow("corpus christi Bavaria") << QDate(2021, 4, 30) << 2 << QDate(2021, 6, 4);   // delivery 3.5. -> 3.6. holiday -> 4.6.
        QTest::newRow("corpus christi Berlin") << QDate(2021, 4, 30) << 3 << QDate(2021, 6, 3);
        // An invalid notice date must give an invalid deadline, not a date counted from some
        // default.
        QTest::newRow("bad date") << QDate() << 0 << QDate();
    }
    void deadline()
    {
        QFETCH(QDate, notice);
        QFETCH(int, land);
        QFETCH(QDate, deadline);
        QCOMPARE(QOR::global::BescheidFristablauf(notice, land), deadline);
    }

    void daysToDeadline()
    {
        // From 27 March to 6 April are 10 days: four to the end of March and six in April.
        testkit::FixedClock clock(QDateTime(QDate(2021, 3, 27), QTime(12, 0)));
        storeNotice(0, zDate(2021, 3, 1), 100);
        Data d;
        d.loadVezavebescheid();
        QCOMPARE(d.getFristablauf(), zDate(2021, 4, 6));
        QCOMPARE(d.getTageBisFristablauf(), 10);
        // The second clock takes over while the first is still in scope. The data is not loaded
        // again, so the -2 shows that the days are worked out from the current date at each call
        // and turn negative once the deadline has passed.
        testkit::FixedClock later(QDateTime(QDate(2021, 4, 8), QTime(12, 0)));
        QCOMPARE(d.getTageBisFristablauf(), -2);
        // Without a notice date there is no deadline, which is not the same as "today".
        resetAll();
        Data empty;
        empty.loadVezavebescheid();
        QVERIFY(!empty.hasFristablauf());
        // The count is 0 here just as on the last day itself, so a caller has to ask
        // hasFristablauf before using it.
        QCOMPARE(empty.getTageBisFristablauf(), 0);
    }

    void difference_data()
    {
        QTest::addColumn<double>("notice");   // payment > 0, refund < 0
        QTest::addColumn<double>("saldo");    // program: payment < 0, refund > 0
        QTest::addColumn<qint64>("diff");
        QTest::addColumn<bool>("deviates");
        // Both sides are first turned to the user's view, where money back is positive, and the
        // program's value is subtracted from the notice's. A notice of -1000 is +1000, the program
        // has -200, so the difference is 1000 - (-200) = 1200, or 120000 cents. A positive result
        // favours the user.
        QTest::newRow("refund against payment") << -1000.0 << -200.0 << qint64(120000) << true;
        QTest::newRow("equal refunds") << -300.0 << 300.0 << qint64(0) << false;
        QTest::newRow("equal payments") << 300.0 << -300.0 << qint64(0) << false;
        // -500 for the notice less -100 for the program gives -400: the notice asks for 400 more
        // than the program expected.
        QTest::newRow("higher payment") << 500.0 << -100.0 << qint64(-40000) << true;
        // 300 back (+300) against 300 to pay (-300): 600 apart, no agreement.
        QTest::newRow("refund against payment of the same amount") << -300.0 << -300.0 << qint64(60000) << true;
        QTest::newRow("payment against refund of the same amount") << 300.0 << 300.0 << qint64(-60000) << true;
    }
    void difference()
    {
        QFETCH(double, notice);
        QFETCH(double, saldo);
        storeNotice(0, zDate(2021, 3, 1), notice);
        setComputation(saldo);
        Data d;
        d.loadVezavebescheid();
        d.readProgrammwerte();
        QFETCH(qint64, diff);
        QCOMPARE(d.getDifferenz().getCent(), diff);
        QTEST(d.isProgrammwertAbweichend(), "deviates");
        QTEST(d.isGespeicherterProgrammwertAbweichend(), "deviates");   // frozen at this first check
        // The frozen direction counts at the next check, too.
        Data again;
        again.loadVezavebescheid();
        again.readProgrammwerte();
        QTEST(again.isGespeicherterProgrammwertAbweichend(), "deviates");
    }

    // The program's own computation of the case counts the withheld wage tax: what is left to
    // pay is the assessed tax less the 6,100 withheld, not the whole tax.
    void programValueCountsTheWithheldWageTax()
    {
        fall()->setValueAt(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn"), DatenTyp(EuroType::fromDouble(42000)));
        fall()->setValueAt(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Werbungskosten"), DatenTyp(EuroType::fromDouble(2600)));
        fall()->setValueAt(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Lohnsteuer"), DatenTyp(EuroType::fromDouble(6100)));
        ZeigeVezave* holder = ProjektIndex::activeIndex().getVezaveberechnungPtr();
        // The holder is shared through the active case index and may still hold a computation, so
        // it is cleared before the case is attached and computed.
        holder->clear();   // the case's own computation, not one an earlier test set
        holder->setFall(fall());
        const TVezave* t = holder->VezaveBerechnungAusFall(true);
        QVERIFY(t);
        const double tax = t->get(QStringLiteral("ESt")).toDouble() + t->get(QStringLiteral("SolZ")).toDouble();
        // The assessed tax has to exceed the 6,100 withheld, otherwise the result would be no
        // payment and the checks below would test something else.
        QVERIFY2(tax > 6100, qPrintable(QString::number(tax)));
        Data d;
        d.readProgrammwerte();
        QVERIFY(!d.isProgrammErstattung());
        // The program value is a positive amount even for a payment; the direction comes from
        // isProgrammErstattung. Rounding to whole cents keeps binary fractions of the double from
        // shifting the expected value by one.
        QCOMPARE(d.getProgrammwert().getCent(), qRound64((tax - 6100) * 100));
    }

    void firstCheckFreezesTheProgramValue()
    {
        storeNotice(0, zDate(2021, 3, 1), -300);
        TVezave* t = setComputation(300);
        Data d;
        d.loadVezavebescheid();
        d.readProgrammwerte();
        QCOMPARE(d.getGespeicherterProgrammwert().getCent(), qint64(30000));
        QVERIFY(!d.isGespeicherterProgrammwertAbweichend());
        // The computation held for the case is changed in place through the returned pointer,
        // which is why the next Data object sees 450 without another setComputation. Its current
        // value follows to 45000 cents while the frozen one stays at 30000.
        t->set(QStringLiteral("Saldo"), DatenTyp(450.0));
        t->set(QStringLiteral("Erstattung"), DatenTyp(450.0));
        Data again;
        again.loadVezavebescheid();
        again.readProgrammwerte();
        QCOMPARE(again.getProgrammwert().getCent(), qint64(45000));
        QCOMPARE(again.getGespeicherterProgrammwert().getCent(), qint64(30000));
    }

    void wageTaxReductionOffer_data()
    {
        QTest::addColumn<double>("refund");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("offer");
        // The first row tests the amount alone: the refund must be greater than 600, so exactly
        // 600 is not enough. The other two keep the amount at 600.01 and change only the day, with
        // 29 November as the last day that still gets the offer.
        QTest::newRow("exactly 600") << 600.0 << QDate(2021, 6, 1) << false;
        QTest::newRow("600.01 on 29 November") << 600.01 << QDate(2021, 11, 29) << true;
        QTest::newRow("600.01 on 30 November") << 600.01 << QDate(2021, 11, 30) << false;
    }
    void wageTaxReductionOffer()
    {
        QFETCH(double, refund);
        QFETCH(QDate, today);
        QFETCH(bool, offer);
        testkit::FixedClock clock(QDateTime(today, QTime(9, 0)));
        storeNotice(0, zDate(2021, 3, 1), -refund);
        setComputation(refund);
        Data d;
        d.loadVezavebescheid();
        d.readProgrammwerte();
        QCOMPARE(d.showLohnvezaveErmaessigung(), offer);
    }

    void processingKeepsObjectionsAndChecksTheSender()
    {
        // The notice assesses 5800 where the program has 5000, so the income tax line must differ
        // by 800, or 80000 cents.
        storeNotice(0, zDate(2021, 3, 1), 800, 5800, 32000);
        setComputation(-100, 5000, 30000);
        Data d;
        QSignalSpy steps(&d, &Data::progressBarStep);
        QSignalSpy stop(&d, &Data::progressBarStop);
        d.loadVezavebescheid();
        d.readProgrammwerte();
        d.processBescheiddaten();
        QCOMPARE(steps.count(), 9);   // the bar reaches its maximum, missing children included
        QCOMPARE(stop.count(), 1);
        Bds003_* e = d.getBescheidDaten();
        QVERIFY(e);
        // Compares pointers: the record handed out is the very one stored in the case at index 0,
        // not a copy, so changes made through it stay with the case.
        QCOMPARE(static_cast<DatenBase*>(e), fall()->GetDB(QStringLiteral("Losst_[M]\\Bds003_[0]"), true, false, true));
        BescheidPosten est = e->getPosten(QStringLiteral("bds_ESt"));
        QVERIFY(est.isVorhanden());
        QCOMPARE(est.klasse(), 2);   // higher tax: against the user
        QCOMPARE(est.differenz().getCent(), qint64(80000));
        // The object returned by getPosten is a handle whose setters write to the record behind
        // it. Status and objection text are therefore in the case when the second processing run
        // starts.
        est.setStatus(3);
        est.setEinspruchText(QStringLiteral("Steuer zu hoch"));
        e->setAbsenderArt(1);   // an authorised recipient that is not set up
        d.processBescheiddaten();
        // The record is fetched again after the second run. The user's objection text must have
        // survived, while the sender kind 1 has been set back to 0 because no such recipient is
        // set up.
        e = d.getBescheidDaten();
        QCOMPARE(e->getPosten(QStringLiteral("bds_ESt")).einspruchText(), QStringLiteral("Steuer zu hoch"));
        QCOMPARE(e->getAbsenderArt(), 0);
        // Only the line given an objection above is collected, paired with its display title.
        d.collectVariablen();
        QCOMPARE(d.getEinspruchsVariablen().size(), 1);
        QCOMPARE(d.getEinspruchsVariablen().first().second, QStringLiteral("Festgesetzte Einkommensteuer"));
    }

    void variableDifferenceByKind()
    {
        storeNotice(0, zDate(2021, 3, 1), 100);
        setComputation(-100);
        Data d;
        d.loadVezavebescheid();
        d.processBescheiddaten();
        Bds003_* e = d.getBescheidDaten();
        BescheidPosten art = e->getPosten(QStringLiteral("bds_Veranlagungsart_INT"));
        // For this code number the notice's value and the program's value are compared directly: 1
        // against 1 agrees, 1 against 2 deviates. Setting values on the handle is enough, no new
        // processing run is needed.
        art.set("orgwert", DatenTyp(1));
        art.set("programm", DatenTyp(1));
        QVERIFY(!d.isVariableAbweichend(QStringLiteral("bds_Veranlagungsart_INT")));
        art.set("programm", DatenTyp(2));
        QVERIFY(d.isVariableAbweichend(QStringLiteral("bds_Veranlagungsart_INT")));
        BescheidPosten est = e->getPosten(QStringLiteral("bds_ESt"));
        QVERIFY(!d.isVariableAbweichend(QStringLiteral("bds_ESt")));   // frozen at this first check
        est.set("programm", DatenTyp(EuroType::fromDouble(4000)));
        // hasAbweichung follows the program value just written, so it reports a deviation right
        // after the change to 4000.
        QVERIFY(d.hasAbweichung(QStringLiteral("bds_ESt")));
        // A variable name that is not known counts as not deviating.
        QVERIFY(!d.isVariableAbweichend(QStringLiteral("unbekannt")));
    }

    // In the VAT mode the program's value is the return's own result (Kz 820) and the notice's lines
    // are its sheet: the office's 190.00 more tax shows as a deviation to the user's cost.
    void vatNoticeAgainstTheVatReturn()
    {
        QOR::Project::setCurrentModi(0x80);
        QOR::global::GetGlobal()->setVezavejahr(2019);
        // 19 % of 100,000 = 19,000.00 and 7 % of 10,000 = 700.00, input tax 8,000.00, advance payments 10,000.00.
        fall()->setValueAt(QStringLiteral("Ust_[M]\\Ust0001_\\ust_Kz177"), DatenTyp(EuroType::fromDouble(100000)));
        fall()->setValueAt(QStringLiteral("Ust_[M]\\Ust0001_\\ust_Kz275"), DatenTyp(EuroType::fromDouble(10000)));
        fall()->setValueAt(QStringLiteral("Ust_[M]\\Ust0001_\\ust_Kz320"), DatenTyp(EuroType::fromDouble(8000)));
        fall()->setValueAt(QStringLiteral("Ust_[M]\\Ust0001_\\ust_Kz816"), DatenTyp(EuroType::fromDouble(10000)));
        storeNotice(0, zDate(2020, 6, 1), 1890);
        DatenBase* n = notice(0);
        n->setValue("bds_Art", DatenTyp("USt"));
        n->setValue("Kz820", DatenTyp(EuroType::fromDouble(1890)));
        n->setValue("Ust.Umsatzsteuer", DatenTyp(EuroType::fromDouble(19890)));
        n->setValue("Ust.Vorsteuer", DatenTyp(EuroType::fromDouble(8000)));
        Data d;
        d.readProgrammwerte();
        // The return comes to 19,000 + 700 - 8,000 - 10,000 = 1,700.00 still to pay, read here
        // before a notice has been loaded.
        QCOMPARE(d.getProgrammwert().getCent(), qint64(170000));
        QVERIFY(!d.isProgrammErstattung());
        d.loadVezavebescheid();
        QCOMPARE(d.getBescheidwert().getCent(), qint64(189000));
        d.processBescheiddaten();
        Bds003_* e = d.getBescheidDaten();
        QVERIFY(e);
        QCOMPARE(e->getPosten(QStringLiteral("bds_USt_Ergebnis")).programm().toEuro().getCent(), qint64(170000));
        // The notice has 19,890 of tax against 19,700 in the return, so this line is 190 to the
        // user's cost. The input tax is 8,000 on both sides and gets class 0.
        QCOMPARE(e->getPosten(QStringLiteral("bds_USt_Umsatzsteuer")).klasse(), 2);   // to the user's cost
        QCOMPARE(e->getPosten(QStringLiteral("bds_USt_Ergebnis")).klasse(), 2);
        QCOMPARE(e->getPosten(QStringLiteral("bds_USt_Vorsteuer")).klasse(), 0);
        QCOMPARE(e->getPosten(QStringLiteral("bds_USt_Ergebnis")).get("differenz").toEuro().getCent(), qint64(19000));
        // The income tax lines do not exist in this mode, so asking for one gives a null handle.
        QVERIFY(e->getPosten(QStringLiteral("bds_ESt")).isNull());
    }

    void resetKeepsTheSelections()
    {
        Data d;
        d.setBesitzer(QorServices::BesitzerEhegatte);
        d.setAdV(true);
        d.setPermissionGranted(true);
        d.setEinspruchsVariablen({{"a", "A"}});
        // The reset returns the owner to the taxpayer and switches AdV off, while the granted
        // permission and the chosen objections stay.
        d.resetData();
        QCOMPARE(d.getBesitzer(), QorServices::BesitzerStpfl);
        QVERIFY(!d.isAdV());
        QVERIFY(d.isPermissionGranted());
        QCOMPARE(d.getEinspruchPunkte().size(), 1);
    }
};

QTEST_MAIN(tst_BescheidpruefungWizardData)
#include "tst_bescheidpruefungwizarddata.moc"
