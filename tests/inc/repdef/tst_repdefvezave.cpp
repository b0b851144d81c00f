// Macros of the tax computation: values, refund, wage tax, prepayment hint and notices.
#include "inc/repdef/repdefsp.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/parser/rsparser.h"
#include "kreli20/lohnvezavebeide.h"
#include "qorservices512/appcontext.h"
#include "repdeffixture.h"
#include "testkit/testkit.h"
#include <QFile>
#include <QtTest>

using namespace repdeftest;

namespace {

int year() { return QOR::global::GetGlobal()->getVezavejahr_4(0); }

int valueState() { return rs_getReplaceDef(QString::fromLatin1(TellumarReplaceSetName))->getValueState(); }

QString golden(const QString& name)
{
    QFile f(qEnvironmentVariable("TELLUMAR_TESTDATA") + QStringLiteral("/repdef/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing %1>").arg(name);
    return QString::fromUtf8(f.readAll());
}

// The following-year computation with the amounts of every quarter and the due dates.
TVezave* nextYear(const ProjektIndex& pi)
{
    TVezave* st = currentComputation(pi);
    auto* next = new TVezave(year() + 1);
    const int f = QOR::global::GetGlobal()->getVezavejahr_4(1);
    for (int q = 1; q <= 4; ++q) {
        const QString p = QStringLiteral("EStVorausberechnung\\Quartal%1Vorauszahlung").arg(q);
        money(next, p + "ESt", 100.0 * q);
        money(next, p + "KiSt", 9.0 * q);
        money(next, p + "Solz", 5.5 * q);
        next->set(p + "Datum", DatenTyp(zDate(f, 3 * q - 1, 10)));
    }
    money(next, "EStVorausberechnung\\BemessungsgrundlageVorauszahlungESt", 1234.0);
    money(next, "EStVorausberechnung\\BemessungsgrundlageVorauszahlungKiSt", 0.0);
    money(next, "EStVorausberechnung\\BemessungsgrundlageVorauszahlungSolz", 67.87);
    st->setNeujahr(next);
    return next;
}

const QString taxpayerNotice = QStringLiteral("Losst_[M]\\Bds0001_\\Bds0003_[1]\\");
const QString spouseNotice = QStringLiteral("Losst_[M]\\Bds0002_\\Bds0003_[1]\\");

} // namespace

class TestRepdefVezave : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void values_data();
    void values();
    void valueStateIsSetOnce();
    void years();
    void variants();
    void dataPathInPrintTexts();
    void readsTheCaseOfTheText();
    void refund_data();
    void refund();
    void wageTax();
    void prepaymentHintGolden();
    void prepaymentQuarters_data();
    void prepaymentQuarters();
    void prepaymentWithoutComputation();
    void notice_data();
    void notice();
    void noticeNumber_data();
    void noticeNumber();
    void explanations();
    void dataValuesStayText_data();
    void dataValuesStayText();

private:
    testkit::TempHome m_home;
};

void TestRepdefVezave::init()
{
    repdefLinkHook();
    ProjektIndex::resetAll();
    rs_resetVezaveberechnungen();
    QOR::Project::setCurrentModi(0x1);
    QOR::global::GetGlobal()->setBusinessVersion(false);
    rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent("performanceVezaveberechnung", "Private", 0);
    QorPlatformApi::LogSink::clear();
}

void TestRepdefVezave::values_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("assertion");   // empty: none
    QTest::newRow("without parameter") << "[$GETVEZAVE][$GETVEZAVE()]" << "[][]" << -1 << "";
    QTest::newRow("negative money") << "$GETVEZAVE(Minus)" << "-12,50" << 2 << "";
    QTest::newRow("zero money") << "$GETVEZAVE(Null)" << "0,00" << 0 << "";
    QTest::newRow("money with format") << "$GETVEZAVE(Gross,#0)" << "1.235" << 1 << "";
    QTest::newRow("one decimal format") << "$GETVEZAVE(Gross,0.0)" << "1.234,6" << 1 << "";
    QTest::newRow("empty text value") << "[$GETVEZAVE(Leertext)]" << "[]" << 0 << "";
    QTest::newRow("text value") << "$GETVEZAVE(Text)" << "Splitting" << 1 << "";
    QTest::newRow("missing variable") << "[$GETVEZAVE(Fehlt)]" << "[]" << -1
                                      << "var Steuervariable Fehlt nicht gefunden (RepStrFuncSpGetVezave)";
    QTest::newRow("empty money") << "$GETVEZAVE(Leergeld)" << "0,00" << 0 << "";
    QTest::newRow("empty number") << "[$GETVEZAVE(Leerzahl)]" << "[]" << 0 << "Steuervariable Leerzahl liefert einen Leerstring! Alternativtext?";
    QTest::newRow("remembered falls back") << "$GETGEMERKTEVEZAVE(Gross)" << "1.234,56" << 1 << "";
}

void TestRepdefVezave::values()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(int, state);
    QFETCH(QString, assertion);
    TVezave* st = currentComputation(ProjektIndex::activeIndex());
    money(st, "Minus", -12.5);
    money(st, "Null", 0.0);
    money(st, "Gross", 1234.56);
    st->set("Leertext", DatenTyp(""));
    st->set("Text", DatenTyp("Splitting"));
    st->declare("Leergeld", DatenTyp::Euro);
    st->declare("Leerzahl", DatenTyp::Zahl);
    QCOMPARE(expand(text), expected);
    QCOMPARE(valueState(), state);
    QVERIFY2(assertsAsExpected(assertion), qPrintable(testkit::asserts().join('\n')));
}

void TestRepdefVezave::valueStateIsSetOnce()
{
    TVezave* st = currentComputation(ProjektIndex::activeIndex());
    money(st, "Minus", -1.0);
    money(st, "Null", 0.0);
    QCOMPARE(expand("$GETVEZAVE(Null) $GETVEZAVE(Minus)"), QStringLiteral("0,00 -1,00"));
    QCOMPARE(valueState(), 0);
}

void TestRepdefVezave::years()
{
    const ProjektIndex pi = ProjektIndex::activeIndex();
    money(currentComputation(pi), "ESt", 1.0);
    auto* last = new TVezave(year() - 1);
    money(last, "Gross", 19.0);
    rs_getTVezaveListe(pi)->add(last);
    QCOMPARE(expand("$GETVORJAHR(Gross)|[$GETVORVORJAHR(Gross)]|[$GETNEUJAHRVEZAVE(Gross)]"), QStringLiteral("19,00|[]|[]"));
    QVERIFY(testkit::asserts().isEmpty());
    auto* before = new TVezave(year() - 2);
    money(before, "Gross", 18.0);
    rs_getTVezaveListe(pi)->add(before);
    auto* next = new TVezave(year() + 1);
    money(next, "Gross", 21.0);
    pi.getVezaveberechnungPtr()->VezaveBerechnung(false)->setNeujahr(next);
    QCOMPARE(expand("$GETVORVORJAHR(Gross)|$GETNEUJAHRVEZAVE(Gross)"), QStringLiteral("18,00|21,00"));
    // A text of another year asks the list for that year.
    parseStruct old;
    old.setVezaveJahr(1980);
    QCOMPARE(expand("[$GETVEZAVE(Gross)]", &old), QStringLiteral("[]"));
    QVERIFY(testkit::asserts().join('\n').contains("vezaveJahr >= 1989"));
    // The remembered computation wins over the current one.
    auto* kept = new TVezave(year());
    money(kept, "Gross", 7.0);
    rs_setGemerkteVezaveberechnung(pi, kept);
    QCOMPARE(expand("$GETGEMERKTEVEZAVE(Gross)"), QStringLiteral("7,00"));
}

void TestRepdefVezave::variants()
{
    TVezave* st = currentComputation(ProjektIndex::activeIndex());
    money(st, "Gross", 1.0);
    auto* two = new TVezave(year());
    money(two, "Gross", 2.0);
    st->setVariante(2, two);
    QCOMPARE(expand("$GETVEZAVE(Gross,,x)|$GETVEZAVE(Gross,,2)|$GETVEZAVE(Gross,,-1)"), QStringLiteral("1,00|2,00|1,00"));
    QVERIFY(testkit::asserts().isEmpty());
    QCOMPARE(expand("$GETVEZAVE(Gross,,7)"), QStringLiteral("1,00"));
    QVERIFY(testkit::asserts().join('\n').contains("index == -1 || ( index >= 0 && index < 5 )"));
    QorPlatformApi::LogSink::clear();
    // A missing variant: asserted without a context, silent in a context without flag 0x400.
    QCOMPARE(expand("$GETVEZAVE(Gross,,3)"), QStringLiteral("1,00"));
    QCOMPARE(testkit::asserts().size(), 1);
    parseStruct quiet;
    quiet.setVezaveKontext(3);
    QCOMPARE(expand("$GETVEZAVE(Gross)", &quiet), QStringLiteral("1,00"));
    QCOMPARE(testkit::asserts().size(), 1);
    // Everything after the second comma is the variant.
    QCOMPARE(expand("$GETVEZAVE(Gross,0,00,2)"), QStringLiteral("1"));
}

void TestRepdefVezave::dataPathInPrintTexts()
{
    TVezave* st = currentComputation(ProjektIndex::activeIndex());
    money(st, "Spenden", 50.0);
    parseStruct rtf;
    rtf.setOutputFormat(1);
    QCOMPARE(expand("$GETVEZAVE(Spenden)", &rtf), QStringLiteral("{\\*\\rsdatapath So_[M]\\\\So0001_\\\\so1_Spenden}50,00"));
    parseStruct html;
    QCOMPARE(expand("$GETVEZAVE(Spenden)", &html), QStringLiteral("50,00"));
    QorServices::Platform::setOrvikWeb(true);
    QCOMPARE(expand("$GETVEZAVE(Spenden)", &rtf), QStringLiteral("50,00"));
    QorServices::Platform::setOrvikWeb(false);
    QOR::Project::setCurrentModi(0x200);
    QCOMPARE(expand("$GETVEZAVE(Spenden)", &rtf), QStringLiteral("50,00"));
}

void TestRepdefVezave::readsTheCaseOfTheText()
{
    // Two open cases: a text of the other case reads that case's computations and notices.
    const ProjektIndex active = ProjektIndex::activeIndex();
    CaseBuilder other(ProjektIndex::neu());
    money(currentComputation(active), "Gross", 1.0);
    money(currentComputation(other.pi), "Gross", 2.0);
    auto* activeKept = new TVezave(year());
    money(activeKept, "Gross", 10.0);
    rs_setGemerkteVezaveberechnung(active, activeKept);
    auto* otherLast = new TVezave(year() - 1);
    money(otherLast, "Gross", 20.0);
    rs_getTVezaveListe(other.pi)->add(otherLast);
    other.set(taxpayerNotice + "bds_Festgesetzt", DatenTyp(EuroType::fromDouble(99.0)));
    CaseBuilder(active).set(taxpayerNotice + "bds_Festgesetzt", DatenTyp(EuroType::fromDouble(11.0)));
    parseStruct ps(QString(), other.element("Aa_[M]\\Aa0001_"));
    QCOMPARE(expand("$GETGEMERKTEVEZAVE(Gross)|$GETVORJAHR(Gross)|$GETBESCHEID(bds_Festgesetzt)", &ps),
             QStringLiteral("2,00|20,00|99,00"));
    QCOMPARE(expand("$GETGEMERKTEVEZAVE(Gross)|[$GETVORJAHR(Gross)]|$GETBESCHEID(bds_Festgesetzt)"),
             QStringLiteral("10,00|[]|11,00"));
}

void TestRepdefVezave::refund_data()
{
    QTest::addColumn<int>("assessment");
    QTest::addColumn<QString>("variants");   // "index=value" pairs; "own" the computation itself
    QTest::addColumn<bool>("special");
    QTest::addColumn<QString>("expected");
    QTest::newRow("joint, additional payment") << 2 << "0=-350,own=5" << false << "Nachzahlung 350,00";
    QTest::newRow("special, two variants") << 4 << "0=1,3=200,4=-50,own=5" << true << "Erstattung 150,00";
    QTest::newRow("special, only variant 3") << 4 << "0=1,3=200,own=5" << true << "Erstattung 5,00";
    QTest::newRow("special not possible") << 4 << "0=1,3=200,4=-50,own=-5" << false << "Nachzahlung 5,00";
    QTest::newRow("exactly zero") << 1 << "own=0" << false << "Erstattung 0,00";
    QTest::newRow("large refund") << 1 << "own=12345.6" << false << "Erstattung 12.345,60";
    QTest::newRow("variable missing counts 0") << 1 << "" << false << "Erstattung 0,00";
}

void TestRepdefVezave::refund()
{
    QFETCH(int, assessment);
    QFETCH(QString, variants);
    QFETCH(bool, special);
    QFETCH(QString, expected);
    CaseBuilder c(ProjektIndex::activeIndex());
    c.set("Aa_[M]\\Aa0001_\\aa1_Veranlagungsart", assessment);
    TVezave* st = currentComputation(c.pi);
    st->grunddaten().setBesondereVeranlagungMoeglich(special);
    const QString var = QStringLiteral("ZahlungErstattungAbschlusszahlung");
    for (const QString& pair : variants.split(',', Qt::SkipEmptyParts)) {
        const QStringList kv = pair.split('=');
        if (kv[0] == "own") {
            money(st, var, kv[1].toDouble());
        } else {
            auto* v = new TVezave(year());
            money(v, var, kv[1].toDouble());
            st->setVariante(kv[0].toInt(), v);
        }
    }
    QCOMPARE(expand("$GETERSTATTUNG"), expected);
}

void TestRepdefVezave::wageTax()
{
    // An empty case is a refund of 0; switched off, the phrase is always a refund of 0.
    QCOMPARE(expand("[$GETERSTATTUNG]"), QStringLiteral("[Erstattung 0,00]"));
    money(currentComputation(ProjektIndex::activeIndex()), "ZahlungErstattungAbschlusszahlung", 80.0);
    QCOMPARE(expand("$GETERSTATTUNG"), QStringLiteral("Erstattung 80,00"));
    rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent("performanceVezaveberechnung", "Private", 1);
    QCOMPARE(expand("[$GETERSTATTUNG]"), QStringLiteral("[Erstattung 0,00]"));

    QCOMPARE(expand("[$GETFBVEZAVE(Freibetrag)]"), QStringLiteral("[]"));   // no wage-tax computation
    auto* lohn = new LohnvezaveBeide;
    lohn->set("Freibetrag", DatenTyp(EuroType::fromDouble(1234.5)));
    lohn->set("Klasse", DatenTyp("III"));
    QOR::global::getLohnvezaveberechnungPtr_global(false, ProjektIndex::activeIndex())->setLohnvezave(lohn);
    QCOMPARE(expand("$GETFBVEZAVE(Freibetrag)|$GETFBVEZAVE(Freibetrag,0)|$GETFBVEZAVE(Freibetrag,1)"),
             QStringLiteral("1.234,50|1.235|1.234,5"));
    QVERIFY(testkit::asserts().isEmpty());
    QCOMPARE(expand("$GETFBVEZAVE(Freibetrag,x)"), QStringLiteral("1.235"));
    QVERIFY(testkit::asserts().join('\n').contains("ok \n\n $GETFBVEZAVE erwartet als Format ein Zahl. Format x ist kein Zahl"));
    rs_getReplaceDef(QString::fromLatin1(TellumarReplaceSetName))->reset();
    QCOMPARE(expand("$GETFBVEZAVE(Klasse)"), QStringLiteral("III"));
    QCOMPARE(valueState(), -1);
    QCOMPARE(expand("[$GETFBVEZAVE(Fehlt)]"), QStringLiteral("[]"));
    QVERIFY(testkit::asserts().join('\n').contains("var Variable Fehlt nicht gefunden"));
}

void TestRepdefVezave::prepaymentHintGolden()
{
    const int f = QOR::global::GetGlobal()->getVezavejahr_4(1);
    testkit::FixedClock clock(QDateTime(QDate(f, 3, 2), QTime(12, 0)));
    nextYear(ProjektIndex::activeIndex())->set("KiSt\\KIST_Monatszahl[1]", DatenTyp(3));
    QCOMPARE(expand("$GETVORAUSZAHLUNGHINT"), golden("vorauszahlung_2maerz.html").trimmed().replace("$F", QString::number(f)));
    // In the business edition the sentences are impersonal.
    QOR::global::GetGlobal()->setBusinessVersion(true);
    testkit::FixedClock december(QDateTime(QDate(f, 12, 3), QTime(12, 0)));
    QCOMPARE(expand("$GETVORAUSZAHLUNGHINT"), golden("vorauszahlung_3dezember_business.html").trimmed().replace("$F", QString::number(f)));
    testkit::FixedClock march(QDateTime(QDate(f, 3, 2), QTime(12, 0)));
    const QString t = expand("$GETVORAUSZAHLUNGHINT");
    QVERIFY(t.contains(QStringLiteral("<p>Wenn der Steuerbescheid vor dem 10.02.%1 kommt, sind folgende Vorauszahlungen zu erwarten.<br/>").arg(f)));
    QVERIFY(t.contains("<p>Kommt der Bescheid später, sind es weniger Raten mit höheren Beträgen.</p>"));
}

void TestRepdefVezave::prepaymentQuarters_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("firstRow");
    QTest::addColumn<bool>("closing");
    const int f = QOR::global::GetGlobal()->getVezavejahr_4(1);
    const QString d = QStringLiteral(".%1").arg(f);
    QTest::newRow("2 March") << QDate(f, 3, 2) << 4 << "zum 10.02" + d << true;
    QTest::newRow("3 March") << QDate(f, 3, 3) << 3 << "zum 10.05" + d << true;
    QTest::newRow("2 June") << QDate(f, 6, 2) << 3 << "zum 10.05" + d << true;
    QTest::newRow("3 June") << QDate(f, 6, 3) << 2 << "zum 10.08" + d << true;
    QTest::newRow("2 September") << QDate(f, 9, 2) << 2 << "zum 10.08" + d << true;
    QTest::newRow("3 September") << QDate(f, 9, 3) << 1 << "zum 10.11" + d << false;
    QTest::newRow("3 December") << QDate(f, 12, 3) << 1 << "Sondervorauszahlung" << false;
    QTest::newRow("1 January after") << QDate(f + 1, 1, 1) << 1 << "Sondervorauszahlung" << false;
}

void TestRepdefVezave::prepaymentQuarters()
{
    QFETCH(QDate, today);
    QFETCH(int, rows);
    QFETCH(QString, firstRow);
    QFETCH(bool, closing);
    testkit::FixedClock clock(QDateTime(today, QTime(8, 0)));
    nextYear(ProjektIndex::activeIndex());
    const QString t = expand("$GETVORAUSZAHLUNGHINT");
    QCOMPARE(t.count("<tr>") - 1, rows);
    QVERIFY2(t.contains("<td><span style=\"whitespace-nowrap\">" + firstRow + "</span></td>"), qPrintable(t));
    QCOMPARE(t.contains("Kommt der Bescheid später, zahlen Sie weniger Raten mit höheren Beträgen."), closing);
    // No church-tax indicator: four cells a row, the sum still with the church tax.
    QVERIFY(!t.contains("Kirchen&shy;steuer"));
    if (firstRow == "Sondervorauszahlung") {
        QVERIFY(t.contains(">1.301,87<"));
        QCOMPARE(t.contains("schon fast vorbei"), today.month() == 12);
    } else {
        const int q = 5 - rows;
        QVERIFY2(t.contains(QStringLiteral(">%1<").arg(EuroType::fromDouble(114.5 * q).getText(2, false))), qPrintable(t));
    }
}

void TestRepdefVezave::prepaymentWithoutComputation()
{
    // The case's own computation carries its next year; one set from outside without it gives no hint.
    QVERIFY(expand("[$GETVORAUSZAHLUNGHINT]").startsWith(QStringLiteral("[<p>Es kann sein")));
    currentComputation(ProjektIndex::activeIndex());
    QCOMPARE(expand("[$GETVORAUSZAHLUNGHINT]"), QStringLiteral("[]"));
    QCOMPARE(testkit::asserts(), (QStringList{"st"}));
}

void TestRepdefVezave::notice_data()
{
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("assertion");
    QTest::newRow("spouse by context 4") << 4 << "$GETBESCHEID(bds_Festgesetzt)" << "2.500,00" << "";
    QTest::newRow("taxpayer by context 3") << 3 << "$GETBESCHEID(bds_Festgesetzt)" << "1.234,50" << "";
    QTest::newRow("taxpayer by context -1") << -1 << "$GETBESCHEID(bds_Festgesetzt)" << "1.234,50" << "";
    QTest::newRow("variant in the parameter") << -1 << "$GETBESCHEID(bds_Festgesetzt,,2)" << "2.500,00" << "";
    QTest::newRow("plain values") << -1 << "$GETBESCHEID(bds_Festgesetzt,Wert)|$GETBESCHEID(bds_Festgesetzt,WERT)|$GETBESCHEID(bds_Festgesetzt,wert)"
                                  << "1234.5|1234.5|1234.5" << "";
    QTest::newRow("date, display") << -1 << "$GETBESCHEID(bds_Bescheiddatum,datum)|$GETBESCHEID(bds_Bescheiddatum,wert)"
                                   << "04.05.2021|2021-05-04" << "";
    QTest::newRow("no date under datum") << -1 << "$GETBESCHEID(bds_Festgesetzt,datum)" << "1.234,50"
                                         << "getBescheid - Bescheidnummer bds_Festgesetzt - Wert \"1234.5\" passt nicht zum Format \"double\"";
    QTest::newRow("record with a dot") << -1 << "$GETBESCHEID(bds.Fest)" << "0"
                                       << "Bescheidvariable Fest nicht gefunden (RepStrFuncSpGetBescheid)";
    QTest::newRow("unknown record") << -1 << "$GETBESCHEID(bds_Fehlt)" << "0" << "";
    QTest::newRow("bad index") << 9 << "$GETBESCHEID(bds_Festgesetzt)" << "1.234,50" << "index == -1 || ( index >= 0 && index < 5 )";
}

void TestRepdefVezave::notice()
{
    QFETCH(int, context);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QString, assertion);
    CaseBuilder c(ProjektIndex::activeIndex());
    c.set(taxpayerNotice + "bds_Festgesetzt", DatenTyp(EuroType::fromDouble(1234.5)));
    c.set(taxpayerNotice + "bds_Bescheiddatum", DatenTyp(zDate(2021, 5, 4)));
    c.set(spouseNotice + "bds_Festgesetzt", DatenTyp(EuroType::fromDouble(2500.0)));
    parseStruct ps;
    ps.setVezaveKontext(context);
    QCOMPARE(expand(text, &ps), expected);
    QCOMPARE(valueState(), expected == "0" ? -1 : 1);
    QVERIFY2(assertsAsExpected(assertion), qPrintable(testkit::asserts().join('\n')));
}

void TestRepdefVezave::noticeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("separators and zeros") << "$FORMATBESCHEIDSTR(0012/345 67.8A)" << "12345678A";
    QTest::newRow("only zeros") << "[$FORMATBESCHEIDSTR(000)]" << "[]";
    QTest::newRow("leading zeros only") << "$FORMATBESCHEIDSTR(0A0)" << "A0";
    QTest::newRow("no notice") << "[$GETBESCHEID(bds_Festgesetzt)][$GETBESCHEIDERLAEUTERUNGEN()]" << "[][]";
}

void TestRepdefVezave::noticeNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(expand(text), expected);
    QVERIFY(testkit::asserts().isEmpty());
}

void TestRepdefVezave::explanations()
{
    CaseBuilder c(ProjektIndex::activeIndex());
    c.set(taxpayerNotice + "bds_Festgesetzt", DatenTyp(1.0));
    c.set(taxpayerNotice + "Bds0004_[1]\\bds_Text", "Erstens.").set(taxpayerNotice + "Bds0004_[2]\\bds_Text", "Zweitens");
    c.set(taxpayerNotice + "Bds0004_[3]\\bds_Text", "Drittens");
    parseStruct html;
    QCOMPARE(expand("$GETBESCHEIDERLAEUTERUNGEN()", &html), QStringLiteral("Erstens.<br>Zweitens<br>Drittens"));
    parseStruct plain;
    plain.setOutputFormat(2);
    QCOMPARE(expand("$GETBESCHEIDERLAEUTERUNGEN()", &plain), QStringLiteral("Erstens.\nZweitens\nDrittens"));
    parseStruct rtf;
    rtf.setOutputFormat(1);
    QCOMPARE(expand("$GETBESCHEIDERLAEUTERUNGEN()", &rtf), QStringLiteral("Erstens.}\\tablerow{\\tab Zweitens\\line Drittens"));
    parseStruct other;
    other.setOutputFormat(7);
    QCOMPARE(expand("$GETBESCHEIDERLAEUTERUNGEN()", &other), QStringLiteral("Erstens.ZweitensDrittens"));
    QCOMPARE(testkit::asserts().size(), 2);
    QCOMPARE(expand("$GETBESCHEIDERLAEUTERUNGEN()"), QStringLiteral("Erstens.ZweitensDrittens"));
}

void TestRepdefVezave::dataValuesStayText_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("html") << 0 << "$VAL(1) &lt;a href=&quot;x&quot;&gt;{b}|$VAL(1) &lt;a href=&quot;x&quot;&gt;{b}";
    QTest::newRow("rtf") << 1 << "$VAL(1) <a href=\"x\">\\{b\\}|$VAL(1) <a href=\"x\">\\{b\\}";
    QTest::newRow("plain") << 2 << "$VAL(1) <a href=\"x\">{b}|$VAL(1) <a href=\"x\">{b}";
}

void TestRepdefVezave::dataValuesStayText()
{
    QFETCH(int, format);
    QFETCH(QString, expected);
    CaseBuilder c(ProjektIndex::activeIndex());
    const QString evil = QStringLiteral("$VAL(1) <a href=\"x\">{b}");
    currentComputation(c.pi)->set("Text", DatenTyp(evil));
    c.set(taxpayerNotice + "bds_Art", DatenTyp(evil)).set(taxpayerNotice + "Bds0004_[1]\\bds_Text", evil);
    parseStruct ps;
    ps.setOutputFormat(format);
    QCOMPARE(expand("$GETVEZAVE(Text)|$GETBESCHEID(bds_Art)", &ps), expected);
    QCOMPARE(expand("$GETBESCHEIDERLAEUTERUNGEN()", &ps), expected.section('|', 0, 0));
}

QTEST_MAIN(TestRepdefVezave)
#include "tst_repdefvezave.moc"
