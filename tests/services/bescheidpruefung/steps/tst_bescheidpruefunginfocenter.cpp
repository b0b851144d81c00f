/*
 * Checks the side panel that shows information, the objection deadline and, in one edition, a link
 * to the objection letter. The panel is built on a Data object whose notice has already been
 * loaded, and its blocks are compared for text, visibility and position under a pinned clock.
 * Hiding the deadline block is stored as an option of the case, so later panels and a saved and
 * reloaded case are checked as well.
 */
#include "services/bescheidpruefung/core/bescheidfixture.h"
#include "QorSdkGui/button.h"
#include "QorSdkGui/hairline.h"
#include "QorSdkGui/label.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/options/rsoptionsdict.h"
#include "kgui20/mainwindow/rslinkaction.h"
#include "qorservices512/appcontext.h"
#include "services/bescheidpruefung/steps/bescheidpruefunginfocenter.h"
#include "services/bescheidpruefung/steps/bescheidpruefunginfocenterinfowidget.h"
#include <QLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace bescheidfixture;
using Data = QOR::BescheidpruefungWizardData;
using Panel = QOR::BescheidpruefungInfocenter;
using Block = QOR::BescheidpruefungInfocenterInfoWidget;

namespace {
// Both names must match what the panel uses: init removes the option under them, and the dismissal
// test reads it back.
const QString kOption = QStringLiteral("FallEinspruchsfristanzeigeVerstecken");
const QString kSection = QStringLiteral("FileProperties");
} // namespace

class tst_BescheidpruefungInfocenter : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        resetAll();
        // A dismissal left by an earlier test would hide the deadline block from the start, so the
        // option is removed before each test and data row.
        rsOptionsGlobal::getInstance()->removeOption(kOption, kSection);
        QorServices::AppContext::setVelmoVersion(false);
        setPerson(0, QStringLiteral("Erika"), QStringLiteral("Muster"));
    }
    void cleanup() { QorServices::AppContext::setVelmoVersion(false); }

    // The notice of 2021-03-01 gives the end of the period 2021-04-06.
    void deadlineByDays_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<bool>("sampleLetter");
        // The letter link is offered only while days remain. On the last day and afterwards the
        // text drops it, though the block itself stays visible.
        QTest::newRow("ten days") << QDate(2021, 3, 27) << "Einspruchsfrist noch 10 Tage" << "Die Einspruchsfrist endet am " << true;
        QTest::newRow("one day, no singular") << QDate(2021, 4, 5) << "Einspruchsfrist noch 1 Tage" << "Die Einspruchsfrist endet am "
                                              << true;
        QTest::newRow("today") << QDate(2021, 4, 6) << "Einspruchsfrist läuft heute ab" << "Die Einspruchsfrist endet heute am " << false;
        QTest::newRow("passed") << QDate(2021, 4, 8) << "Einspruchsfrist abgelaufen" << "Die Einspruchsfrist endete am " << false;
    }
    void deadlineByDays()
    {
        QFETCH(QDate, today);
        QFETCH(QString, title);
        QFETCH(QString, sentence);
        QFETCH(bool, sampleLetter);
        testkit::FixedClock clock(QDateTime(today, QTime(12, 0)));
        storeNotice(0, zDate(2021, 3, 1), 100);
        Data d;
        // The notice is loaded before the panel is built, so the deadline is known when the panel
        // fills its blocks.
        d.loadVezavebescheid();
        Panel p(&d);
        QCOMPARE(p.fristWidget()->title(), title);
        const QString date = zDate(2021, 4, 6).getString(QString());
        // The sentence in each row ends in a space, so the formatted date must follow it directly.
        QVERIFY2(p.fristWidget()->text().contains(sentence + date), qPrintable(p.fristWidget()->text()));
        QCOMPARE(p.fristWidget()->text().contains(QStringLiteral("href=\"mbrbrowser:///20001\"")), sampleLetter);
        // The panel is never shown in this test, so isVisible would be false throughout; isHidden
        // tells whether the block itself was hidden.
        QVERIFY(!p.fristWidget()->isHidden());
        QVERIFY(!p.fristWidget()->hideButton()->isHidden());
        // The deadline block lies below the scrolled information, with a separator above.
        QVERIFY(p.fristWidget()->upperSeparator());
        QVERIFY(!p.fristWidget()->lowerSeparator());
        QCOMPARE(p.fristWidget()->parentWidget(), &p);
    }

    void sampleLetterLinkGoesToTheDispatcher()
    {
        testkit::FixedClock clock(QDateTime(QDate(2021, 3, 27), QTime(12, 0)));
        storeNotice(0, zDate(2021, 3, 1), 100);
        Data d;
        d.loadVezavebescheid();
        Panel p(&d);
        // The spy is attached to the shared link dispatcher before the label emits its signal. The
        // link text arrives as the second argument, hence index 1.
        QSignalSpy links(rsLinkAction::getSingleInstanz(), &rsLinkAction::doLink);
        emit p.fristWidget()->textLabel()->linkActivated(QStringLiteral("mbrbrowser:///20001"));
        QCOMPARE(links.count(), 1);
        QCOMPARE(links.at(0).at(1).toString(), QStringLiteral("mbrbrowser:///20001"));
    }

    // An unknown end of the period must not read as "ends today".
    void noValidDeadlineShowsNoBlock()
    {
        Data d;
        d.loadVezavebescheid();
        // Without a deadline the day count is 0, the same number as on the last day. The panel
        // therefore has to go by the validity of the date, or it would announce that the period
        // ends today.
        QVERIFY(!d.getEinspruchsfristEnde().isValid());
        Panel p(&d);
        QVERIFY(p.fristWidget()->isHidden());
        QVERIFY(!p.fristWidget()->title().contains(QStringLiteral("heute")));
    }

    void infoBlockHasNoHideButton()
    {
        Data d;
        Panel p(&d);
        p.setInfo(QStringLiteral("Steuerbescheid prüfen"), QStringLiteral("<p>Text</p>"));
        QCOMPARE(p.infoWidget()->title(), QStringLiteral("Steuerbescheid prüfen"));
        QCOMPARE(p.infoWidget()->text(), QStringLiteral("<p>Text</p>"));
        // The information and deadline blocks are built from the same kind of widget, but only the
        // deadline can be dismissed.
        QVERIFY(p.infoWidget()->hideButton()->isHidden());
        QVERIFY(!p.infoWidget()->upperSeparator());
        // Outside the edition switched on by setVelmoVersion no link block is created at all, so
        // the pointer is null and not merely a hidden widget.
        QVERIFY(!p.linkWidget());
        QCOMPARE(p.minimumWidth(), 250);
    }

    void dismissalPersistsWithTheCase()
    {
        testkit::FixedClock clock(QDateTime(QDate(2021, 3, 27), QTime(12, 0)));
        storeNotice(0, zDate(2021, 3, 1), 100);
        Data d;
        d.loadVezavebescheid();
        {
            Panel p(&d);
            // The panel has to be shown here, because isVisible is true only when the parents are
            // visible too.
            p.show();
            QVERIFY(p.fristWidget()->isVisible());
            QTest::mouseClick(p.fristWidget()->hideButton(), Qt::LeftButton);
            QVERIFY(!p.fristWidget()->isVisible());
            // The click does two things: it marks the objection as filed in this Data object and
            // writes the option to the case.
            QVERIFY(d.isEinspruchEingelegt());
        }
        const ProjektIndex idx = ProjektIndex::activeIndex();
        QCOMPARE(idx.fileProperties()->getData(kOption).toInt(), 1);
        // A later panel of the case, also with a fresh data object, starts without the block.
        Data again;
        again.loadVezavebescheid();
        Panel later(&again);
        QVERIFY(later.fristWidget()->isHidden());
        // The fresh Data object does not carry the mark, yet the block is hidden. The panel must
        // therefore take the dismissal from the case's option, not from the data object.
        QVERIFY(!again.isEinspruchEingelegt());

        QTemporaryDir dir;
        const QString path = dir.path() + "/fall.tl20";
        // The case is saved and loaded into a new index to prove that the option travels in the
        // file.
        QCOMPARE(DateiFabrik::save(path, idx), DB_ERROR(0));
        const ProjektIndex other = ProjektIndex::neu();
        QCOMPARE(DateiFabrik::load(path, other, VORJAHRESDATEN_NEIN, nullptr, 0), DB_ERROR(0));
        // The option is looked up in the active case, so the loaded one is made active for the
        // check, and the former one is restored afterwards.
        ProjektIndex::setActiveIndex(other);
        QVERIFY(rsOptionsGlobal::getInstance()->getBoolOption(kOption, kSection));
        ProjektIndex::setActiveIndex(idx);
    }

    void secondEditionLineHasTheLetterLink()
    {
        // Set before the panel is built, since the link block has to exist from the start.
        QorServices::AppContext::setVelmoVersion(true);
        testkit::FixedClock clock(QDateTime(QDate(2021, 3, 27), QTime(12, 0)));
        storeNotice(0, zDate(2021, 3, 1), 100);
        Data d;
        d.loadVezavebescheid();
        Panel p(&d);
        p.show();
        QVERIFY(p.linkWidget());
        QVERIFY(p.linkWidget()->titleLabel()->isHidden());
        QVERIFY(p.linkWidget()->hideButton()->isHidden());
        QCOMPARE(p.linkWidget()->text(),
                 QStringLiteral("<a href=\"slot:///main/specialAction(QString=openpatternletter)\">Einspruch einlegen</a>"));
        // Dismissing the deadline hides that block alone; the link to the letter must remain
        // usable.
        QTest::mouseClick(p.fristWidget()->hideButton(), Qt::LeftButton);
        QVERIFY(!p.fristWidget()->isVisible());
        QVERIFY(p.linkWidget()->isVisible());
        auto* layout = p.layout();
        // A higher index means a later place in the layout, so the link comes after the deadline
        // block.
        QVERIFY(layout->indexOf(p.linkWidget()) > layout->indexOf(p.fristWidget()));

        QOR::BescheidpruefungInfocenterEinspruecheButton velmo(QStringLiteral("bds_ESt"), QStringLiteral("Steuer"));
        QVERIFY(velmo.accessoryName().isEmpty());
        QorServices::AppContext::setVelmoVersion(false);
        QOR::BescheidpruefungInfocenterEinspruecheButton plain(QStringLiteral("bds_ESt"), QStringLiteral("Steuer"));
        QCOMPARE(plain.accessoryName(), QStringLiteral("ICON_BIGBUTTONARROW_RIGHT_HELL"));
        // The button carries its variable name as a dynamic property, by which a click can be
        // matched to the line it belongs to.
        QCOMPARE(plain.property("varname").toString(), QStringLiteral("bds_ESt"));
        QCOMPARE(plain.objectName(), QStringLiteral("BescheidpruefungInfocenterEinspruecheWidgetButton"));
    }
};

QTEST_MAIN(tst_BescheidpruefungInfocenter)
#include "tst_bescheidpruefunginfocenter.moc"
