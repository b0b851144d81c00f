/*
 * Checks the cent arithmetic of EuroType and the static helpers of WebStatisticUtil that turn
 * amounts and counts into rates, averages, bands and text. Most tests are tables: a slot ending in
 * _data lists the rows, and the slot of the same name runs once for each. The helpers answer
 * unusable input with a defined value instead of an error, such as an empty amount, 0.0, an index
 * of -1 or a single open band, and many rows exist to hold these values fixed.
 */
#include "webstatistic/eurotype.h"
#include "webstatistic/webstatisticutil.h"

#include <QtTest>

using webstat::EuroType;
using U = WebStatisticUtil;

class TstWebStatisticUtil : public QObject
{
    Q_OBJECT

private slots:
    void euroRounding_data();
    void euroRounding();
    void euroText_data();
    void euroText();
    void emptyAmount();
    void percentage_data();
    void percentage();
    void average();
    void intBands_data();
    void intBands();
    void ageBandLookup_data();
    void ageBandLookup();
    void euroBands();
    void wageBandLookup_data();
    void wageBandLookup();
    void bandLabels();
    void moneyText_data();
    void moneyText();
    void placeholdersOnePass();
};

void TstWebStatisticUtil::euroRounding_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<qint64>("down");
    // Rounding goes towards minus infinity, not towards zero: -50 cents become -100, where cutting
    // off the cents would give 0.
    QTest::newRow("-0.50 -> -1") << qint64(-50) << qint64(-100);
    QTest::newRow("-0.01 -> -1") << qint64(-1) << qint64(-100);
    QTest::newRow("-1.00 stays") << qint64(-100) << qint64(-100);
    QTest::newRow("0.99 -> 0") << qint64(99) << qint64(0);
    QTest::newRow("1000.50 -> 1000") << qint64(100050) << qint64(100000);
    QTest::newRow("zero") << qint64(0) << qint64(0);
}

void TstWebStatisticUtil::euroRounding()
{
    QFETCH(qint64, cents);
    QFETCH(qint64, down);
    QCOMPARE(EuroType::fromCents(cents).RundenAb(0).cents(), down);
}

void TstWebStatisticUtil::euroText_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << qint64(123456) << QStringLiteral("1234,56");
    QTest::newRow("negative") << qint64(-1230) << QStringLiteral("-12,30");
    // The whole-euro part is 0 and has no sign of its own, so the minus must be taken from the
    // full amount.
    QTest::newRow("below one euro") << qint64(-5) << QStringLiteral("-0,05");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("0,00");
    QTest::newRow("large") << qint64(20000000) << QStringLiteral("200000,00");
}

void TstWebStatisticUtil::euroText()
{
    QFETCH(qint64, cents);
    QFETCH(QString, text);
    QCOMPARE(EuroType::fromCents(cents).getText(2, 12), text);
}

void TstWebStatisticUtil::emptyAmount()
{
    const EuroType empty;
    QVERIFY(empty.isEmpty());
    QVERIFY(empty.isValueEqual(EuroType::null));
    // Empty differs from zero in the text: an amount of 0 cents prints "0,00", an empty one prints
    // nothing.
    QCOMPARE(empty.getText(2, 12), QString());
    // Adding makes a value; scaling an empty one keeps it empty.
    QVERIFY(!(empty + empty).isEmpty());
    QVERIFY((empty * 12.0).isEmpty());
    // Division rounds half away from zero to cents.
    QCOMPARE((EuroType(100) / 3.0).cents(), qint64(3333));
    // Minus 5 cents halved is -2.5 cents, which goes to -3, away from zero.
    QCOMPARE((EuroType(-0.05) / 2.0).cents(), qint64(-3));
    QCOMPARE(EuroType(0.01).cents(), qint64(1));
}

void TstWebStatisticUtil::percentage_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("fraction");
    QTest::addColumn<double>("expected");
    QTest::newRow("third") << 1 << 3 << false << 100.0 / 3.0;
    QTest::newRow("zero total") << 5 << 0 << false << 0.0;
    // A total of zero or less gives 0.0 in both modes, which avoids the division.
    QTest::newRow("negative total") << 5 << -2 << true << 0.0;
    // With the flag set the result is the plain ratio, 0.5 for 2 of 4. Without it the ratio is
    // multiplied by 100.
    QTest::newRow("fraction") << 2 << 4 << true << 0.5;
}

void TstWebStatisticUtil::percentage()
{
    QFETCH(int, part);
    QFETCH(int, total);
    QFETCH(bool, fraction);
    QFETCH(double, expected);
    QCOMPARE(U::percentage(part, total, fraction), expected);
}

void TstWebStatisticUtil::average()
{
    QCOMPARE(U::average(EuroType(100), 3).cents(), qint64(3333));
    // Without a positive count the average is empty rather than zero, so it prints as blank text.
    // percentage returns 0.0 in the same situation.
    QVERIFY(U::average(EuroType(100), 0).isEmpty());
    QVERIFY(U::average(EuroType(100), -1).isEmpty());
}

void TstWebStatisticUtil::intBands_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("bands");
    // A start of 0 needs no leading band. The open band begins at 10 because 10-14 would run past
    // the last value.
    QTest::newRow("from zero") << 0 << 10 << 5 << "0-4 5-9 10-open";
    // A distance of exactly one step, 25 - 20 = 5, is already too short. Rejected bounds give one
    // band that covers everything from 0.
    QTest::newRow("last too close") << 20 << 25 << 5 << "0-open";
    QTest::newRow("negative first") << -1 << 50 << 5 << "0-open";
    QTest::newRow("step one") << 0 << 50 << 1 << "0-open";
    // 75-79 ends exactly on the last value, so it is kept and the open band starts at 80. The
    // values below 20 share the leading band.
    QTest::newRow("age bands") << 20 << 79 << 5
                               << "0-19 20-24 25-29 30-34 35-39 40-44 45-49 50-54 55-59 60-64 65-69 70-74 75-79 80-open";
}

void TstWebStatisticUtil::intBands()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, step);
    QFETCH(QString, bands);
    QStringList got;
    // A second value of -1 marks a band without upper end.
    for (const auto &b : U::makeIntBands(first, last, step))
        got << QStringLiteral("%1-%2").arg(b.first).arg(b.second == -1 ? QStringLiteral("open") : QString::number(b.second));
    QCOMPARE(got.join(' '), bands);
}

void TstWebStatisticUtil::ageBandLookup_data()
{
    QTest::addColumn<int>("age");
    QTest::addColumn<int>("index");
    QTest::newRow("19") << 19 << 0;
    QTest::newRow("20") << 20 << 1;
    // Both ends of an age band belong to it: 79 is still in 75-79, at index 12, and 80 opens index
    // 13. A negative age fits no band and gives -1.
    QTest::newRow("79") << 79 << 12;
    QTest::newRow("80") << 80 << 13;
    QTest::newRow("120") << 120 << 13;
    QTest::newRow("-1") << -1 << -1;
}

void TstWebStatisticUtil::ageBandLookup()
{
    QFETCH(int, age);
    QFETCH(int, index);
    QCOMPARE(U::findIntBand(U::makeAgeBands(), age), index);
    QCOMPARE(U::findIntBand({}, age), -1);
}

void TstWebStatisticUtil::euroBands()
{
    const auto wage = U::makeWageBands();
    // One band below 1000, 18 bands of 500 up to 10000 and one open band make 20.
    QCOMPARE(int(wage.size()), 20);
    QCOMPARE(wage.front().from.cents(), qint64(0));
    // The upper bound is the start of the next band and not part of this one, unlike in the
    // integer bands.
    QCOMPARE(wage.front().to.cents(), qint64(100000));
    QCOMPARE(wage.back().from.cents(), qint64(1000000));
    // An upper bound of -1 euro marks the open end.
    QVERIFY(wage.back().to.isValueEqual(EuroType(-1)));

    const auto income = U::makeEuroBands(EuroType(10000), EuroType(200000), EuroType(5000));
    // The same pattern as for wages: one leading band, (200000 - 10000) / 5000 = 38 steps and one
    // open band.
    QCOMPARE(int(income.size()), 40);
    QCOMPARE(income[39].from.cents(), qint64(20000000));

    // A step of exactly one euro is invalid; a first bound of 0 has no leading band.
    QCOMPARE(int(U::makeEuroBands(EuroType(0), EuroType(10), EuroType(1)).size()), 1);
    const auto fromZero = U::makeEuroBands(EuroType(0), EuroType(10), EuroType(2));
    QCOMPARE(fromZero.front().to.cents(), qint64(200));
}

void TstWebStatisticUtil::wageBandLookup_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<int>("index");
    QTest::newRow("999.99") << qint64(99999) << 0;
    QTest::newRow("1000") << qint64(100000) << 1;
    // The band from 9500 has index 1 + (9500 - 1000) / 500 = 18, and one cent more moves the
    // amount to the open band.
    QTest::newRow("9999.99") << qint64(999999) << 18;
    QTest::newRow("10000") << qint64(1000000) << 19;
    QTest::newRow("250000") << qint64(25000000) << 19;
    QTest::newRow("-5") << qint64(-500) << -1;
}

void TstWebStatisticUtil::wageBandLookup()
{
    QFETCH(qint64, cents);
    QFETCH(int, index);
    QCOMPARE(U::findEuroBand(U::makeWageBands(), EuroType::fromCents(cents)), index);
}

void TstWebStatisticUtil::bandLabels()
{
    const auto wage = U::makeWageBands();
    // The label shows the last amount inside the band, one cent below its upper bound: 1000,00
    // becomes 999,99.
    QCOMPARE(U::euroBandLabel(wage, 0), QStringLiteral("0,00 - 999,99"));
    QCOMPARE(U::euroBandLabel(wage, 1), QStringLiteral("1000,00 - 1499,99"));
    QCOMPARE(U::euroBandLabel(wage, 19), QStringLiteral("ab 10000,00"));
    // Index 20 is one past the last band and gives an empty label.
    QCOMPARE(U::euroBandLabel(wage, 20), QString());
}

void TstWebStatisticUtil::moneyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<bool>("empty");
    QTest::newRow("german with sign") << QStringLiteral("1.234,56 €") << qint64(123456) << false;
    // A point counts as grouping and only a comma as decimal sign, so "99.95" is read as 9995
    // euros.
    QTest::newRow("point is removed") << QStringLiteral("99.95") << qint64(999500) << false;
    QTest::newRow("negative") << QStringLiteral("-12,30") << qint64(-1230) << false;
    QTest::newRow("blank grouping") << QStringLiteral("1 000") << qint64(100000) << false;
    QTest::newRow("letters") << QStringLiteral("abc") << qint64(0) << true;
    QTest::newRow("empty") << QString() << qint64(0) << true;
    QTest::newRow("exponent") << QStringLiteral("1e5") << qint64(0) << true;
    QTest::newRow("not a number") << QStringLiteral("nan") << qint64(0) << true;
}

void TstWebStatisticUtil::moneyText()
{
    QFETCH(QString, text);
    QFETCH(qint64, cents);
    QFETCH(bool, empty);
    const EuroType e = U::euroFromText(text);
    // Both values are compared because 0 cents alone can't tell an unreadable text from a real
    // zero.
    QCOMPARE(e.isEmpty(), empty);
    QCOMPARE(e.cents(), cents);
}

void TstWebStatisticUtil::placeholdersOnePass()
{
    // The value for %a% itself contains %b%, which must stay as written: inserted text is not
    // searched again.
    const QHash<QString, QString> values{{"%a%", "wert %b% und %2"}, {"%b%", "B"}};
    // A single percent sign and a word without a value stay unchanged, and the search still finds
    // the known words around them.
    QCOMPARE(U::fillPlaceholders("x %a% y %b% 50 % z %unbekannt%", values),
             QStringLiteral("x wert %b% und %2 y B 50 % z %unbekannt%"));
    // The first two percent signs enclose no known word, so the first is copied and the second
    // starts %a%. The last one is left over and copied as well.
    QCOMPARE(U::fillPlaceholders("%%a%%", values), QStringLiteral("%wert %b% und %2%"));
}

// This macro defines main, so each of the two test files has to be built as a program of its own.
QTEST_GUILESS_MAIN(TstWebStatisticUtil)
#include "tst_webstatisticutil.moc"
