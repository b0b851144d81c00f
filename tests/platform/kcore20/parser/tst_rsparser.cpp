#include "kcore20/text/datehelper.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/parser/rsparserbuiltins.h"
#include "kcore20/parser/rsparserfunction.h"
#include "kcore20/parser/rsparserfunctionfactory.h"
#include "kcore20/text/stringhelper.h"
#include "testkit/testkit.h"
#include <QtTest>

namespace {

// A function set that shows what reached it.
class ProbeFunctions : public rsParserfunction
{
public:
    QStringList calls;
    bool parse(const QString& name, const QString& args, QString& result, ergType& kind, parseStruct*) override
    {
        if (name == QLatin1String("echo")) {
            result = args;
            kind = erg_string;
        } else if (name == QLatin1String("num")) {
            result = args;
            kind = erg_numerisch;
        } else if (name == QLatin1String("datum")) {
            result = args;
            kind = erg_datum;
        } else if (name == QLatin1String("probe")) {
            result = args.isEmpty() ? QStringLiteral("1") : args;
            kind = erg_numerisch;
        } else {
            return false;
        }
        calls << name + '(' + args + ')';
        return true;
    }
};

ProbeFunctions* probe = nullptr;

} // namespace

class TestRsParser : public QObject
{
    Q_OBJECT
    testkit::TempHome m_home;

private slots:
    void initTestCase()
    {
        probe = new ProbeFunctions;
        QVERIFY(rsParserfunctionFactory::getParserfunctionFactory()->addFunction("Probe", probe, 99));
    }
    void cleanupTestCase() { rsParserfunctionFactory::getParserfunctionFactory()->removeFunction("Probe", 99); }
    void init()
    {
        probe->calls.clear();
        QorPlatformApi::LogSink::clear();
        QOR::Project::setCurrentModi(0);
        QOR::Project::setPreliminaryModi(0);
    }

    void rawArguments_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("args");
        QTest::newRow("empty") << "echo()" << "";
        QTest::newRow("not trimmed") << "echo( a , b )" << " a , b ";
        QTest::newRow("nested parentheses") << "echo(Losst_[M]\\Bds003_[1](1))" << "Losst_[M]\\Bds003_[1](1)";
        QTest::newRow("call inside not evaluated") << "echo(0,getGebdat(x(y)))" << "0,getGebdat(x(y))";
        QTest::newRow("operators inside") << "echo(a==b&&c)" << "a==b&&c";
        QTest::newRow("space before parenthesis") << "echo (x)" << "x";
    }
    void rawArguments()
    {
        QFETCH(QString, expr);
        QFETCH(QString, args);
        QString result;
        ergType kind = erg_unbekannt;
        rs_execute(expr, result, nullptr, &kind);
        QCOMPARE(result, args);
        QCOMPARE(int(kind), int(erg_string));
        QCOMPARE(probe->calls.size(), 1);
    }

    void values_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("truth");
        QTest::newRow("integer") << "42" << "42" << 1 << 1;
        QTest::newRow("zero") << "0" << "0" << 1 << 0;
        QTest::newRow("decimal") << "12.50" << "12.50" << 1 << 1;
        QTest::newRow("decimal zero") << "0.00" << "0.00" << 1 << 0;
        QTest::newRow("negative") << "-3" << "-3" << 1 << 1;
        QTest::newRow("date before number") << "1.2.2020" << "01.02.2020" << 3 << 1;
        QTest::newRow("impossible date is bad date") << "31.2.2020" << "" << 3 << 0;
        QTest::newRow("bare word") << "Ja" << "Ja" << 2 << 1;
        QTest::newRow("quoted text") << "'a b'" << "a b" << 2 << 1;
        QTest::newRow("word with digits") << "12abc" << "12abc" << 2 << 1;
        QTest::newRow("empty expression") << "" << "" << 2 << 0;
        QTest::newRow("call passes kind") << "datum(01.01.2000)" << "01.01.2000" << 3 << 1;
        QTest::newRow("call zero false") << "num(0)" << "0" << 1 << 0;
        QTest::newRow("call empty false") << "echo()" << "" << 2 << 0;
        QTest::newRow("parentheses") << "((num(7)))" << "7" << 1 << 1;
        QTest::newRow("badDate") << "badDate()" << "" << 3 << 0;
    }
    void values()
    {
        QFETCH(QString, expr);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(int, truth);
        QString result;
        ergType k = erg_unbekannt;
        QCOMPARE(rs_execute(expr, result, nullptr, &k), truth);
        QCOMPARE(result, text);
        QCOMPARE(int(k), kind);
        QCOMPARE(rs_execute(expr), truth);
        QVERIFY(testkit::logLines().isEmpty());
    }

    void operators_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<int>("result");
        QTest::newRow("== numbers by value") << "num(1.50)==1.5" << 1;
        QTest::newRow("!= numbers") << "2!=2.0" << 0;
        QTest::newRow("< numbers not text") << "9<10" << 1;
        QTest::newRow("> negative") << "-1>-2" << 1;
        QTest::newRow("<=") << "3<=3" << 1;
        QTest::newRow(">=") << "2>=3" << 0;
        QTest::newRow("leading zeros by value") << "007==7" << 1;
        QTest::newRow("minus zero") << "-0==0" << 1;
        QTest::newRow("15 digits") << "999999999999999<1000000000000000" << 1;
        QTest::newRow("beyond a double's digits") << "9007199254740993>9007199254740992" << 0;
        QTest::newRow("whole and decimal") << "100==100.00" << 1;
        QTest::newRow("dates by day") << "datum(1.2.2020)==01.02.2020" << 1;
        QTest::newRow("date order across years") << "31.12.2019<1.1.2020" << 1;
        QTest::newRow("date text not compared as text") << "2.1.2020>10.1.2019" << 1;
        QTest::newRow("bad date equals empty date") << "datum()==badDate()" << 1;
        QTest::newRow("valid date is not bad") << "datum(23.11.1956)!=badDate()" << 1;
        QTest::newRow("bad date before valid") << "badDate()<1.1.1900" << 1;
        QTest::newRow("text compare") << "echo(Müller)==Müller" << 1;
        QTest::newRow("text case sensitive") << "abc==ABC" << 0;
        QTest::newRow("text order") << "abc<abd" << 1;
        QTest::newRow("text number vs word") << "10==zehn" << 0;
        QTest::newRow("text vs number by value") << "echo(1)==1.0" << 1;
        QTest::newRow("&&") << "1&&0" << 0;
        QTest::newRow("&& true") << "1 && Ja" << 1;
        QTest::newRow("||") << "0||num(2)" << 1;
        QTest::newRow("|| false") << "0||echo()" << 0;
        QTest::newRow("!") << "!0" << 1;
        QTest::newRow("! call") << "!num(5)" << 0;
        QTest::newRow("!!") << "!!Ja" << 1;
        QTest::newRow("&& before ||") << "1||0&&0" << 1;
        QTest::newRow("parentheses change order") << "(1||0)&&0" << 0;
        QTest::newRow("comparison before &&") << "1==1&&2==2" << 1;
        QTest::newRow("! binds to comparison operand") << "!0==1" << 1;
        QTest::newRow("spaces") << "  num( 3 )  ==  3 " << 0;   // " 3 " is text, not a number
    }
    void operators()
    {
        QFETCH(QString, expr);
        QFETCH(int, result);
        QCOMPARE(rs_execute(expr), result);
        QVERIFY2(testkit::logLines().isEmpty(), qPrintable(testkit::logLines().join('\n')));
    }

    void shortCircuit()
    {
        QCOMPARE(rs_execute("0 && probe() || probe(2)"), 1);
        QCOMPARE(probe->calls, QStringList{"probe(2)"});
        probe->calls.clear();
        QCOMPARE(rs_execute("probe() || probe(3)"), 1);
        QCOMPARE(probe->calls, QStringList{"probe()"});
    }

    void errors_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown function") << "gibtsNicht(1)" << "Unbekannte Funktion gibtsNicht";
        QTest::newRow("unknown inside condition") << "1 && gibtsNicht()" << "Unbekannte Funktion gibtsNicht";
        QTest::newRow("open call") << "echo(a" << "Fehlende schließende Klammer";
        QTest::newRow("open group") << "(1==1" << "Fehlende schließende Klammer";
        QTest::newRow("single =") << "a=b" << "Unbekannter Operator";
        QTest::newRow("dangling operator") << "1==" << "Unerwartetes Ende";
        QTest::newRow("two values") << "1 2" << "Unerwartetes Zeichen";
        QTest::newRow("open quote") << "'abc" << "Text ohne Ende";
        QTest::newRow("unknown mode") << "isModiActive(XYZ)" << "Unbekannter Programmmodus";
    }
    void errors()
    {
        QFETCH(QString, expr);
        QFETCH(QString, message);
        QString result = "vorher";
        QCOMPARE(rs_execute(expr, result), 0);
        QCOMPARE(result, QString());
        const QStringList log = testkit::logLines();
        QCOMPARE(log.size(), 1);
        QVERIFY2(log.first().contains(message), qPrintable(log.first()));

        // In check mode the same fault goes to the context's error string, not to the log.
        QorPlatformApi::LogSink::clear();
        parseStruct ctx;
        ctx.getErrorString().setCheckError(true);
        QCOMPARE(rs_execute(expr, &ctx), 0);
        QVERIFY(testkit::logLines().isEmpty());
        QCOMPARE(ctx.getErrorString().errors().size(), 1);
        QVERIFY(ctx.getErrorString().errors().first().contains(message));
    }

    void checkModeCollectsEveryUnknownName()
    {
        parseStruct ctx;
        ctx.getErrorString().setCheckError(true);
        QCOMPARE(rs_execute("foo(1) || bar(x) && probe()", &ctx), 0);
        const QStringList e = ctx.getErrorString().errors();
        QCOMPARE(e.size(), 2);
        QVERIFY2(e[0].contains("foo") && e[0].startsWith("1: "), qPrintable(e[0]));
        QVERIFY(e[1].contains("bar") && e[1].startsWith("x: "));
    }

    void builtinsBeforeSets()
    {
        // A set that claims every name does not shadow the framework's own functions.
        QCOMPARE(rs_execute("badDate()==echo()"), 1);
        QVERIFY(probe->calls == QStringList{"echo()"});
    }

    void modesAndEdition()
    {
        QOR::Project::setCurrentModi(0x200);
        QCOMPARE(rs_execute("isModiActive( PROGRAM_MODE::EUE )"), 1);
        QCOMPARE(rs_execute("isModiActive(EST_MODUL)"), 0);
        QCOMPARE(rs_execute("isModiActive(0x84012200)"), 1);
        QCOMPARE(rs_execute("isModiActive( PROGRAM_MODE::VEZAVEPLANUNG | PROGRAM_MODE::FREIBETRAG )"), 0);
        QOR::Project::setPreliminaryModi(0x1);
        QCOMPARE(rs_execute("isModiPreliminarily(EST)"), 1);
        QCOMPARE(rs_execute("isModiPreliminarily(EUE)"), 0);

        GlobalInst* g = QOR::global::GetGlobal();
        const QString id = g->getProgramId();
        g->setProgramId("VQ_TELLUMAR");
        QCOMPARE(rs_execute("isVELMOVersion()"), 1);
        QCOMPARE(rs_execute("isProg('VQ_*')"), 1);
        QCOMPARE(rs_execute("isProg('*KEP*')"), 0);
        g->setProgramId(id);
        QCOMPARE(rs_execute("isVELMOVersion()"), 0);
    }

    void numberFormat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<QString>("text");
        QTest::newRow("parser form") << 1234.5 << 0x2006u << "1234.5";
        QTest::newRow("rounded to cents") << 1234.567 << 0x2006u << "1234.57";
        QTest::newRow("whole") << 100.0 << 0x2006u << "100";
        QTest::newRow("negative") << -0.5 << 0x2006u << "-0.5";
        QTest::newRow("no minus zero") << -0.001 << 0x2006u << "0";
        QTest::newRow("parser form ignores grouping") << 1234567.0 << 0x2009u << "1234567";
        QTest::newRow("German display") << 1234567.5 << 0xBu << "1.234.567,50";
        QTest::newRow("display, six decimals stripped") << -1234567.891 << 0x100u << "-1.234.567,891";
        QTest::newRow("display of a whole amount") << 12345.4 << 0x300u << "12.345";
        QTest::newRow("smallest decimal") << 0.000001 << 0x0u << "0.000001";
        QTest::newRow("grouped with a point") << 1000.0 << 0x3u << "1,000.00";
        QTest::newRow("negative with comma") << -5.0 << 0xBu << "-5,00";
        QTest::newRow("beyond the whole digits") << 1e16 << 0x2000u << "10000000000000000";
    }
    void numberFormat()
    {
        QFETCH(double, value);
        QFETCH(uint, flags);
        QFETCH(QString, text);
        const QString written = StringHelper::getNumWithFlags(value, flags);
        QCOMPARE(written, text);
        if (flags & StringHelper::NumParserForm) {
            // Written and read back the same way, also through the expression language.
            bool ok = false;
            QCOMPARE(StringHelper::readNumber(written, &ok), std::round(value * 100) / 100 + 0.0);
            QVERIFY(ok);
            QString back;
            ergType kind = erg_unbekannt;
            rs_execute(written, back, nullptr, &kind);
            QCOMPARE(back, written);
            QCOMPARE(int(kind), int(erg_numerisch));
        }
    }

    void separate()
    {
        QString a, b;
        StringHelper::separate("ESt,M,GV", ",", a, b);
        QCOMPARE(a, QString("ESt"));
        QCOMPARE(b, QString("M,GV"));
        StringHelper::separate("ohne", ",", a, b);
        QCOMPARE(a, QString("ohne"));
        QCOMPARE(b, QString());
        StringHelper::separate(" x , y ", ",", a, b, true);
        QCOMPARE(a, QString("x"));
        QCOMPARE(b, QString("y"));
        StringHelper::separateSave("f(a,b),c", ",", a, b);
        QCOMPARE(a, QString("f(a,b)"));
        QCOMPARE(b, QString("c"));
    }

    void resultKindOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("date") << "23.11.1956" << 3;
        QTest::newRow("number") << "-12.5" << 1;
        QTest::newRow("text") << "Hamburg" << 2;
    }
    void resultKindOfText()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QCOMPARE(CheckErgType::get(text), kind);
    }
};

QTEST_GUILESS_MAIN(TestRsParser)
#include "tst_rsparser.moc"
