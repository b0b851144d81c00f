/*
 * Tests the slider by itself on hand-made categories, then the result table, then the whole panel
 * on the couple's case. In the panel the dialog observer's signal carries a path; the path selects
 * the categories, the slider widgets in use read their base amounts, and releasing a handle turns
 * its position into a change that reaches the table as a new amount and a saving. Positions 0 to
 * 300 carry the scale, and the slider's own range goes past both ends by an overhang that depends
 * on its width. Moving the handle reports nothing until it is released.
 */
#include "taxfixture.h"
#include "services/taxslider/core/taxcategorydata.h"
#include "services/taxslider/core/taxslider.h"
#include "services/taxslider/core/taxsliderwidget.h"
#include "services/taxslider/core/taxtable.h"
#include "QorSdkGui/label.h"
#include "kgui20/dataview/rsdialogobserver.h"
#include <QScrollArea>
#include <QMouseEvent>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace taxfixture;

namespace {
// newAmount starts at the base, as if nothing had been moved. The flags choose scale and zones;
// the thresholds stay zero where a test needs no limit.
VezaveSchieberKategorie category(unsigned long flags, double base, double range, double t1 = 0, double t2 = 0)
{
    VezaveSchieberKategorie c;
    c.path = QStringLiteral("X");
    c.deltaPath = QStringLiteral("delta_X");
    c.flags = rsStatusFlags(flags);
    c.baseAmount = c.newAmount = base;
    c.range = range;
    c.threshold1 = t1;
    c.threshold2 = t2;
    return c;
}

// A slider of width 370 (overhang 35) that took the category.
struct Slider
{
    QOR::TaxSlider s{Qt::Horizontal, nullptr, QStringLiteral("TaxCategorySlider")};
    VezaveSchieberKategorie c;
    // init() gets the address of the member, because cat may be a temporary that is gone after the
    // constructor. The width is set first, so the slider takes the category at the size the tests
    // count with.
    explicit Slider(const VezaveSchieberKategorie& cat) : c(cat)
    {
        s.resize(370, 80);
        s.init(&c);
    }
};
} // namespace

// Scale, input, zones of the slider; the result table; the panel.
class TestTaxSlider : public QObject
{
    Q_OBJECT

private slots:
    void scales_data()
    {
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<double>("range");
        QTest::addColumn<int>("position");
        QTest::addColumn<double>("amount");
        // With flags 4 the scale needs no range: zero is in the middle at 150 and the sides mirror
        // each other. The steps are coarse outside and fine inside: 100,000 - 49 * 1,800 = 11,800
        // at 49, but 20 at 149.
        QTest::newRow("fixed 0") << 4u << 0.0 << 0 << 100000.0;
        QTest::newRow("fixed 49") << 4u << 0.0 << 49 << 11800.0;
        QTest::newRow("fixed 50") << 4u << 0.0 << 50 << 10000.0;
        QTest::newRow("fixed 149") << 4u << 0.0 << 149 << 20.0;
        QTest::newRow("fixed 150") << 4u << 0.0 << 150 << 0.0;
        QTest::newRow("fixed 151") << 4u << 0.0 << 151 << -20.0;
        QTest::newRow("fixed 300") << 4u << 0.0 << 300 << -100000.0;
        // Positions in the overhang count as the end of the scale.
        QTest::newRow("fixed beyond the end") << 4u << 0.0 << 320 << -100000.0;
        // The steps get finer by thirds: 90 per step down to 1,000, 9 per step down to 100, then 1
        // per step down to 0.
        QTest::newRow("increase 0") << 0u << 10000.0 << 0 << 10000.0;
        QTest::newRow("increase 99") << 0u << 10000.0 << 99 << 1090.0;
        QTest::newRow("increase 100") << 0u << 10000.0 << 100 << 1000.0;
        QTest::newRow("increase 199") << 0u << 10000.0 << 199 << 109.0;
        QTest::newRow("increase 200") << 0u << 10000.0 << 200 << 100.0;
        QTest::newRow("increase 299") << 0u << 10000.0 << 299 << 1.0;
        QTest::newRow("increase 300") << 0u << 10000.0 << 300 << 0.0;
        // A reduction starts with zero at position 0 and takes the whole amount away at 300.
        QTest::newRow("reduction 0") << 6u << 1230.0 << 0 << 0.0;
        QTest::newRow("reduction 300") << 6u << 1230.0 << 300 << -1230.0;
    }
    void scales()
    {
        QFETCH(unsigned, flags);
        QFETCH(double, range);
        QFETCH(int, position);
        QFETCH(double, amount);
        Slider s(category(flags, 1230, range));
        // A tolerance is used because QCOMPARE compares doubles by ratio and fails for a tiny
        // remainder against an expected 0.
        QVERIFY(qAbs(s.s.amountAt(position) - amount) < 1e-9);
    }

    void positions()
    {
        Slider fixed(category(4, 0, 0));
        QCOMPARE(fixed.s.positionOf(0), 150);
        // The result is rounded to a whole position: (100,000 - 15,000) / 1,800 = 47.2.
        QCOMPARE(fixed.s.positionOf(15000), 47);
        QCOMPARE(fixed.s.positionOf(500000), 0);
        QCOMPARE(fixed.s.positionOf(-500000), 300);
        Slider reduction(category(6, 1230, 1230));
        QCOMPARE(reduction.s.positionOf(0), 0);
        // Width 370: overhang 35.
        QCOMPARE(fixed.s.minimum(), -35);
        QCOMPARE(fixed.s.maximum(), 335);
        // Too narrow for the formula: the range stays.
        fixed.s.adjustPositionRange(60);
        QCOMPARE(fixed.s.minimum(), -35);
    }

    void onlyReleaseReportsAnAmount()
    {
        VezaveSchieberKategorie c = category(0, 0, 10000);
        c.change = 1000;
        QOR::TaxSlider s(Qt::Horizontal, nullptr, QStringLiteral("TaxCategorySlider"));
        s.resize(370, 80);
        // The spy is in place before init(), so a signal sent while the category is taken over
        // would be counted. The Slider helper calls init() in its constructor, which would be too
        // early for this.
        QSignalSpy spy(&s, &QOR::TaxSlider::scaledValueChanged);
        s.init(&c);
        QCOMPARE(s.value(), 100);   // the change of the category, without a signal
        QCOMPARE(spy.count(), 0);
        s.show();
        // Fifty notches at once: the value must stop within the scale and not run into the
        // overhang.
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120 * 50), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&s, &wheel);
        QVERIFY(s.value() >= 0 && s.value() <= 300);
        QCOMPARE(spy.count(), 0);
        // Moving the handle in code and emitting the signal by hand stands for a release; position
        // 200 is 100 on the scale up to 10,000.
        s.setSliderPosition(200);
        emit s.sliderReleased();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toDouble(), 100.0);
    }

    // The handle follows the mouse from where it is pressed; only letting go reports the amount.
    void handleFollowsTheMouse()
    {
        VezaveSchieberKategorie c = category(0, 0, 10000);
        Slider sl(c);
        sl.s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sl.s));
        QSignalSpy spy(&sl.s, &QOR::TaxSlider::scaledValueChanged);
        const int from = sl.s.pixelOf(sl.s.sliderPosition());
        QTest::mousePress(&sl.s, Qt::LeftButton, Qt::NoModifier, QPoint(from, 25));
        QCOMPARE(sl.s.sliderPosition(), sl.s.positionAtPixel(from));
        // The event says that the left button is held, which makes the move a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(from + 80, 25), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&sl.s, &move);
        QCOMPARE(sl.s.sliderPosition(), sl.s.positionAtPixel(from + 80));
        QVERIFY(sl.s.sliderPosition() != sl.s.positionAtPixel(from));
        QCOMPARE(spy.count(), 0);
        // The release lies 40 pixels past the last move, so the amount must come from the release
        // point.
        QTest::mouseRelease(&sl.s, Qt::LeftButton, Qt::NoModifier, QPoint(from + 120, 25));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toDouble(), sl.s.amountAt(sl.s.positionAtPixel(from + 120)));
        // Pixels and positions map back and forth; outside the track the ends hold.
        QCOMPARE(sl.s.positionAtPixel(sl.s.pixelOf(150)), 150);
        // Higher positions lie further left, so a pixel left of the track gives the maximum.
        QCOMPARE(sl.s.positionAtPixel(-50), sl.s.maximum());
        QCOMPARE(sl.s.positionAtPixel(5000), sl.s.minimum());
    }

    void zones_data()
    {
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("range");
        QTest::addColumn<double>("t1");
        QTest::addColumn<double>("t2");
        QTest::addColumn<QString>("zones");   // g/y/r present
        QTest::newRow("0 all green") << 0u << 100.0 << 10000.0 << 0.0 << 0.0 << "g";
        QTest::newRow("4 all green") << 4u << 100.0 << 0.0 << 0.0 << 0.0 << "g";
        QTest::newRow("1 at the limit") << 1u << 1000.0 << 10000.0 << 1000.0 << 0.0 << "";
        // The base is 400 short of the limit, so two zones appear; at the limit, in the row above,
        // nothing is coloured.
        QTest::newRow("1 below the limit") << 1u << 600.0 << 10000.0 << 1000.0 << 0.0 << "gy";
        // Even the largest change stays below the cap: 5,000 + 10,000 = 15,000 against 20,000.
        QTest::newRow("2 far below the cap") << 2u << 5000.0 << 10000.0 << 0.0 << 20000.0 << "g";
        // The range now reaches 25,000, so the cap of 10,000 splits the track after a change of
        // 5,000.
        QTest::newRow("2 below the cap") << 2u << 5000.0 << 20000.0 << 0.0 << 10000.0 << "gr";
        QTest::newRow("2 over the cap") << 2u << 5000.0 << 10000.0 << 0.0 << 1000.0 << "r";
        QTest::newRow("3 without first limit") << 3u << 5000.0 << 10000.0 << 0.0 << 6000.0 << "yr";
        QTest::newRow("6 below") << 6u << 500.0 << 500.0 << 0.0 << 1000.0 << "r";
        QTest::newRow("16") << 16u << 500.0 << 10000.0 << 0.0 << 0.0 << "r";
        QTest::newRow("20") << 20u << 500.0 << 10000.0 << 0.0 << 0.0 << "r";
        QTest::newRow("8 none") << 8u << 500.0 << 10000.0 << 0.0 << 0.0 << "";
        QTest::newRow("7 none") << 7u << 500.0 << 10000.0 << 0.0 << 0.0 << "";
    }
    void zones()
    {
        QFETCH(unsigned, flags);
        QFETCH(double, base);
        QFETCH(double, range);
        QFETCH(double, t1);
        QFETCH(double, t2);
        QFETCH(QString, zones);
        Slider s(category(flags, base, range, t1, t2));
        // A zone that does not occur has a negative start; the order is green, yellow, red.
        const auto z = s.s.zones();
        QString got;
        if (z[0].start >= 0)
            got += 'g';
        if (z[1].start >= 0)
            got += 'y';
        if (z[2].start >= 0)
            got += 'r';
        QCOMPARE(got, zones);
        if (zones == "gr") {
            // Green up to the pixel of the room left under the cap, red after it.
            QCOMPARE(z[0].end, s.s.pixelOfAmount(t2 - base, true));
            // The room is 10,000 - 5,000 = 5,000. Red starts one pixel after green, leaving
            // neither gap nor overlap.
            QCOMPARE(z[2].start, z[0].end + 1);
        }
        // Painting never fails, whatever the zones.
        QImage image(370, 80, QImage::Format_ARGB32);
        s.s.render(&image);
    }

    void resultTable_data()
    {
        QTest::addColumn<double>("refundChange");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("colour");
        QTest::newRow("saving") << 120.0 << "Steuerersparnis" << 120.0 << "COLOR_RESULT_POSITIVE_BACKGROUND";
        // The amount is shown without its sign; label and colour say which way it goes. Zero, in
        // the next row, counts as a saving.
        QTest::newRow("additional tax") << -120.0 << "Zusätzliche Steuer" << 120.0 << "COLOR_RESULT_NEGATIVE_BACKGROUND";
        QTest::newRow("nothing") << 0.0 << "Steuerersparnis" << 0.0 << "COLOR_RESULT_POSITIVE_BACKGROUND";
    }
    void resultTable()
    {
        QFETCH(double, refundChange);
        QFETCH(QString, label);
        QFETCH(double, amount);
        QFETCH(QString, colour);
        VezaveSchieberKategorie c = category(0, 1000, 10000), refund;
        refund.change = refundChange;
        QOR::TaxTable t;
        t.setCategory(&c, &refund);
        QCOMPARE(t.resultLabel(), label);
        QCOMPARE(t.resultAmount(), amount);
        QCOMPARE(t.resultColorName(), colour);
        // A narrow table wraps its labels: more height.
        QVERIFY(t.heightForWidth(120) > t.heightForWidth(400));
        // Too narrow for the result and its amount side by side: one more line.
        refund.change = 123456;
        // The table is not told about the new change: it reads the refund category through the
        // pointer from setCategory(), so the category must outlive the table. The width of 1,150
        // gives the height with room for everything side by side.
        QVERIFY(t.heightForWidth(150) - t.heightForWidth(150 + 1000) > QFontMetrics(t.font()).height());
        QCOMPARE(QOR::TaxTable::formatEuro(12345.4), QStringLiteral("12.345 €"));
    }

    void panelFollowsTheTipsDialogs()
    {
        couple();
        QOR::TaxSliderWidget panel;
        panel.resize(300, 600);
        panel.show();
        rsDialogObserver* o = rsDialogObserver::getDialogObserver();

        // The section alone selects no category, so the panel shows its text instead of sliders.
        // The signal is emitted by hand in place of an opening dialog.
        emit o->aboutToShow(nullptr, QStringLiteral("TIPPS[M]"));
        QVERIFY(panel.isVisible());
        QVERIFY(panel.textArea()->isVisibleTo(&panel));
        QVERIFY(!panel.sliderArea()->isVisibleTo(&panel));
        QVERIFY(panel.infoLabel()->text().contains(QStringLiteral("Nutzen Sie den Steuerschieber")));
        QVERIFY(panel.infoLabel()->text().contains(QStringLiteral("Hier gibt's Bares")));
        QVERIFY(!panel.infoLabel()->text().contains(QStringLiteral("$SEMIBOLD_ON")));
        // The legend's symbols are images the program ships.
        const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\""));
        QStringList symbols;
        for (auto m = img.globalMatch(panel.infoLabel()->text()); m.hasNext();)
            symbols << m.next().captured(1);
        QCOMPARE(symbols.size(), 4);
        for (const QString& src : symbols)
            QVERIFY2(!QImage(src).isNull(), qPrintable(src));

        emit o->aboutToShow(nullptr, QStringLiteral("TRICKS[M]\\SO\\SPENDEN"));
        // Donations have two keys, so two of the three sliders are used; of these, the first shows
        // the teaser.
        const auto w = panel.sliderWidgets();
        QVERIFY(w[0]->isVisibleTo(&panel) && w[1]->isVisibleTo(&panel) && !w[2]->isVisibleTo(&panel));
        QVERIFY(w[0]->teaserLabel()->isVisibleTo(w[0]) && !w[1]->teaserLabel()->isVisibleTo(w[1]));
        QCOMPARE(w[0]->categoryLabel()->text(), QStringLiteral("Spenden für steuerbegünstigte Zwecke"));
        QCOMPARE(w[0]->data()->currentCategory()->baseAmount, 500.0);

        // Releasing the handle shows the new amount and the saving.
        QOR::TaxSlider* s = w[0]->slider();
        // positionOf() takes a change, not an amount: 500 + 1,000 gives the 1,500 checked below.
        s->setSliderPosition(s->positionOf(1000));
        emit s->sliderReleased();
        QCOMPARE(w[0]->table()->category()->newAmount, 1500.0);
        QVERIFY(w[0]->table()->resultAmount() > 0);
        QCOMPARE(w[0]->table()->resultLabel(), QStringLiteral("Steuerersparnis"));

        // [F] turns the index into 1, and 700 is what couple() enters as that person's expenses.
        emit o->aboutToShow(nullptr, QStringLiteral("TIPPS[F]\\EA\\WK"));
        QCOMPARE(w[0]->data()->currentKey(), QStringLiteral("NichtselbstaendigeArbeit[1].SummeWerbungskosten"));
        QCOMPARE(w[0]->data()->currentCategory()->baseAmount, 700.0);

        emit o->aboutToShow(nullptr, QStringLiteral("TIPPS[M]\\HND"));
        QVERIFY(w[2]->isVisibleTo(&panel));
        QCOMPARE(w[2]->data()->currentKey(), QStringLiteral("Par35a.AufwendungenHandwerkerSumme"));

        // Outside the tips the panel hides and keeps its sliders.
        emit o->aboutToShow(nullptr, QStringLiteral("EA[M]\\EA0001"));
        QVERIFY(!panel.isVisible());
        QVERIFY(w[2]->isUsed());

        // A change of the case: the next tips dialog shows the new base amounts.
        Vezave* fall = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        // The case changes while the panel is hidden; the base amount is read anew with the next
        // signal.
        fall->setValueAt(QStringLiteral("So_[M]\\So0001_\\so1_Spenden"), euro(800));
        emit o->aboutToShow(nullptr, QStringLiteral("TRICKS[M]\\SO\\SPENDEN"));
        QCOMPARE(w[0]->data()->currentCategory()->baseAmount, 800.0);
        QCOMPARE(w[0]->table()->category()->newAmount, 800.0);
    }

    // The info center gives the panel the room its sliders need (it does not squeeze them into a
    // scrolled strip).
    void panelAsksForTheRoomOfItsSliders()
    {
        couple();
        QOR::TaxSliderWidget panel;
        panel.resize(220, 100);
        panel.show();
        emit rsDialogObserver::getDialogObserver()->aboutToShow(nullptr, QStringLiteral("TRICKS[M]\\SO\\SPENDEN"));
        int needed = 0;
        for (auto* w : panel.sliderWidgets())
            if (w->isUsed())
                needed += w->sizeHint().height();
        // The panel is just 100 high, so with more than 150 needed its present height alone cannot
        // satisfy the next check.
        QVERIFY(needed > 150);
        QVERIFY(panel.sizeHint().height() >= needed);
        QVERIFY(panel.minimumSizeHint().height() < panel.sizeHint().height());
        emit rsDialogObserver::getDialogObserver()->aboutToShow(nullptr, QStringLiteral("TIPPS[M]"));
        QVERIFY(panel.sizeHint().height() > 100);   // the text with its legend
    }

    void tooManySlidersNarrowForTheScrollBar()
    {
        couple();
        QOR::TaxSliderWidget panel;
        panel.resize(300, 100);
        // The sliders for this path do not fit into a height of 100, so a scroll bar takes part of
        // the width.
        panel.setPath(QorServices::NaviPath(QStringLiteral("TIPPS[M]\\HND")));
        const int wide = panel.sliderWidgets()[0]->width();
        // With 5,000 in height no scroll bar is needed, and the sliders get its width back at the
        // same total of 300.
        panel.adjustSizes(300, 5000);
        QVERIFY(panel.sliderWidgets()[0]->width() > wide);
        panel.clearCategories();
        QVERIFY(!panel.sliderWidgets()[0]->isUsed());
    }
};

QTEST_MAIN(TestTaxSlider)
#include "tst_taxslider.moc"
