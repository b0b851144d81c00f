// The crypto gains report import: the taxable sales of the year become private sales of the case,
// one per currency; a damaged file is refused whole and leaves the case as it was.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "testkit/testkit.h"
#include <QtTest>

namespace {
// The six columns in the order the importer expects. The line end belongs to the text, so data
// rows can be appended directly.
const char* const Header = "Währung;Menge;Kaufdatum;Verkaufsdatum;Erlös (EUR);Kosten (EUR)\n";

// Gives back the path, or an empty text when the file cannot be opened. The QFile closes as it
// goes out of scope, which writes out its buffer before a caller uses the path.
QString write(const QString& folder, const QByteArray& body)
{
    const QString path = folder + QStringLiteral("/gewinne.csv");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(body);
    return path;
}

// Looked up anew on each call, because init() sets up another case before each test.
DatenBase* area() { return GetVezavePtrGlobal(ProjektIndex::activeIndex())->GetDB(QStringLiteral("Ea_[M]")); }

// Turns each entry into one text, "name = gain", so that a single comparison covers number, order,
// names and sums.
QStringList sales()
{
    QStringList out;
    for (DatenBase* e : area()->childrenNamed(QStringLiteral("Spe0001_")))
        out << e->getValue(QStringLiteral("spe1_Wirtschaftsgut")).toQString() + QStringLiteral(" = ")
                   + e->getValue(QStringLiteral("spe1_Gewinn")).getText();
    return out;
}
} // namespace

class TestCoinTracking : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and before each data row, so no entry of an
    // earlier run is left over.
    void init() { testkit::freshIncomeTaxCase(); }

    void importsTheTaxableSalesOfTheYear()
    {
        // Declared first and so destroyed last, after the script and the window.
        testkit::TempHome home;
        rsDroMainWindow w;
        testkit::InteractionScript script;
        // A sale held longer than a year and one of another year are not taxable here.
        const QString path = write(home.path(), QByteArray(Header) + "btc;0,5;01.03.2019;01.06.2019;5.000,00;4.000,00\n"
                                                                   "BTC;0,1;01.02.2019;01.07.2019;900,00;1.000,00\n"
                                                                   "ETH;2;01.01.2018;15.03.2019;800,00;300,00\n"
                                                                   "ETH;1;01.05.2019;10.08.2019;\"1.250,50\";1.000,00\n"
                                                                   "XRP;10;01.01.2019;01.02.2020;10,00;5,00\n");
        // The answers are queued before the call, since the import asks its questions while it
        // runs.
        script.answerText(path).answerButton(0);
        // The return value only tells that the slot was found and called; success of the import
        // shows in the message and the entries.
        QVERIFY(QMetaObject::invokeMethod(&w, "importCoinTracking"));
        // Counts the entries made, one for each currency, not the three sales behind them.
        QCOMPARE(script.last().text, QStringLiteral("2 private Veräußerungsgeschäfte wurden übernommen."));
        QCOMPARE(sales(), (QStringList{QStringLiteral("Kryptowährung BTC (2 Verkäufe) = 900,00"),
                                       QStringLiteral("Kryptowährung ETH (1 Verkäufe) = 250,50")}));
        // Importing again replaces the earlier import; an entry of the user's stays.
        area()->GetDB(QStringLiteral("Spe0001_[9]"))->setValue(QStringLiteral("spe1_Gewinn"), DatenTyp(EuroType::fromCent(100)));
        script.answerText(path).answerButton(0);
        QVERIFY(QMetaObject::invokeMethod(&w, "importCoinTracking"));
        // Two imported entries and the user's own. Adding without replacing would give 5, clearing
        // the whole list first would give 2.
        QCOMPARE(sales().size(), 3);
        QCOMPARE(script.unexpected(), 0);
    }

    void damagedFileIsRefusedWhole_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        const QByteArray good = "BTC;1;01.03.2019;01.06.2019;5.000,00;4.000,00\n";
        QTest::newRow("wrong header") << QByteArray("Datum;Betrag\n") + good << "Zeile 1: ";
        QTest::newRow("bad amount") << QByteArray(Header) + good + "ETH;1;01.03.2019;01.06.2019;viel;4,00\n" << "Zeile 3: ";
        QTest::newRow("bad date") << QByteArray(Header) + good + "ETH;1;2019-03-01;01.06.2019;1,00;4,00\n" << "Zeile 3: ";
        QTest::newRow("sold before bought") << QByteArray(Header) + "ETH;1;01.06.2019;01.03.2019;1,00;4,00\n" << "Zeile 2: ";
        QTest::newRow("missing field") << QByteArray(Header) + good + "ETH;1;01.03.2019;01.06.2019;1,00\n" << "Zeile 3: ";
        // The quote opened in the fifth field never closes; the error names the line where that
        // row begins.
        QTest::newRow("cut off quote") << QByteArray(Header) + good + "ETH;1;01.03.2019;01.06.2019;\"1,00;4,00\n" << "Zeile 3: ";
        QTest::newRow("empty file") << QByteArray() << "";
    }
    void damagedFileIsRefusedWhole()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        testkit::TempHome home;
        rsDroMainWindow w;
        testkit::InteractionScript script;
        script.answerText(write(home.path(), body)).answerButton(0);
        QVERIFY(QMetaObject::invokeMethod(&w, "importCoinTracking"));
        QCOMPARE(script.last().title, QStringLiteral("Import von Kryptowährungen"));
        // Only the start is compared, up to the line number; the wording after it may change
        // freely.
        QVERIFY2(script.last().text.startsWith(QStringLiteral("Die Datei kann nicht importiert werden: ") + reason),
                 qPrintable(script.last().text));
        QVERIFY(sales().isEmpty());
    }
};

QTEST_MAIN(TestCoinTracking)
#include "tst_cointracking.moc"
