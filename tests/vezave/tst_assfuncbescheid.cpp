#include "assfuncfixture.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/options/rsoptionsglobal.h"
#include <QtTest>

using namespace assfuncfixture;

namespace {
const QString first = QStringLiteral("Losst_[M]\\Bds0001_\\Bds0003_[1]\\");
const QString older = QStringLiteral("Losst_[M]\\Bds0001_\\Bds0003_[2]\\");
const QString second = QStringLiteral("Losst_[M]\\Bds0002_\\Bds0003_[1]\\");

// Two notices of the first person (the newer one is current) and one of the second.
void storeNotices()
{
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    v->setValueAt(first + "bds_Bescheiddatum", DatenTyp(zDate(2021, 6, 1)));
    v->setValueAt(first + "bds_Festsetzung", DatenTyp(EuroType::fromDouble(1234.5)));
    v->setValueAt(first + "bds_Anzahl", DatenTyp(3));
    v->setValueAt(first + "bds_Steuernummer", DatenTyp("123/456/7890"));
    v->setValueAt(first + "bds_Geprueft", DatenTyp::fromBool(true));
    v->setValueAt(older + "bds_Bescheiddatum", DatenTyp(zDate(2021, 2, 1)));
    v->setValueAt(older + "bds_Festsetzung", DatenTyp(EuroType::fromDouble(99)));
    v->setValueAt(second + "bds_Bescheiddatum", DatenTyp(zDate(2021, 5, 3)));
    v->setValueAt(second + "Bds0004_[1]\\bds_Text", DatenTyp("Erläuterung"));
}
} // namespace

class TestAssFuncBescheid : public QObject
{
    Q_OBJECT
    testkit::TempHome m_home;

private slots:
    void init()
    {
        resetAll();
        rsOptionsGlobal::getInstance()->removeOption("BescheidpruefungManuell", "Private");
    }

    void getBescheid_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<int>("taxContext");   // -2: no context
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("assertion");
        const QString noCtx = "p_parseStruct && ( index == -1 || ( index >= 0 && index < 5 ) )";
        QTest::newRow("money of the current notice") << "bds_Festsetzung" << -1 << "1234.5" << 1 << "";
        QTest::newRow("whole number") << "bds_Anzahl" << 0 << "3" << 1 << "";
        QTest::newRow("text") << "bds_Steuernummer" << -1 << "123/456/7890" << 2 << "";
        QTest::newRow("date") << "bds_Bescheiddatum" << -1 << "01.06.2021" << 3 << "";
        QTest::newRow("date format in capitals") << "bds_Bescheiddatum,,DATUM" << -1 << "01.06.2021" << 3 << "";
        QTest::newRow("date format on text") << "bds_Steuernummer,,Datum" << -1 << "" << 3
            << "getBescheid - Bescheidnummer bds_Steuernummer - Wert \"123/456/7890\" passt nicht zum Format \"QString\"";
        QTest::newRow("other type") << "bds_Geprueft" << -1 << "true" << 2
            << "getBescheid - Bescheidnummer bds_Geprueft - Wert \"true\" unbekanntes Format \"bool\"";
        QTest::newRow("exists") << "bds_Anzahl,BesVal" << -1 << "1" << 1 << "";
        QTest::newRow("does not exist") << "bds_Fehlt,BesVal" << -1 << "0" << 1 << "";
        QTest::newRow("missing record") << "bds_Fehlt" << -1 << "0" << 1 << "";
        QTest::newRow("missing record, date format") << "bds_Fehlt,,datum" << -1 << "" << 3 << "";
        QTest::newRow("second person's list") << "bds_Bescheiddatum" << 2 << "03.05.2021" << 3 << "";
        QTest::newRow("fourth context reads list 1") << "bds_Festsetzung" << 4 << "0" << 1 << "";
        QTest::newRow("without context list 0") << "bds_Anzahl" << -2 << "3" << 1 << noCtx;
        QTest::newRow("bad context") << "bds_Anzahl" << 7 << "3" << 1 << noCtx;
        QTest::newRow("empty name") << ",BesVal" << -1 << "0" << 1 << "!name.isEmpty()";
        QTest::newRow("bad switch") << "bds_Anzahl,Wert" << -1 << "3" << 1
                                    << "besval.isEmpty() || besval == QorSL( \"BesVal\" )";
    }
    void getBescheid()
    {
        QFETCH(QString, args);
        QFETCH(int, taxContext);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, assertion);
        storeNotices();
        parseStruct ctx;
        ctx.setVezaveKontext(taxContext);
        const Outcome o = call("getBescheid", args, taxContext == -2 ? nullptr : &ctx);
        QVERIFY(o.handled);
        QCOMPARE(o.text, text);
        QCOMPARE(o.kind, kind);
        QCOMPARE(testkit::asserts(), assertion.isEmpty() ? QStringList() : QStringList{assertion});
    }

    void withoutNotice()
    {
        parseStruct ctx;
        Outcome o = call("getBescheid", "bds_Festsetzung", &ctx);
        QCOMPARE(o.text, QString("0"));
        QCOMPARE(o.kind, 1);
        o = call("getBescheid", "bds_Bescheiddatum,,datum", &ctx);
        QCOMPARE(o.text, QString());
        QCOMPARE(o.kind, 3);
        QCOMPARE(call("existBescheidErlaeuterungen", "", &ctx).text, QString("0"));
        QCOMPARE(call("existBescheid", "").text, QString("0"));
        QVERIFY(testkit::asserts().isEmpty());
    }

    void manualCheck()
    {
        storeNotices();
        rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent("BescheidpruefungManuell", "Private", true);
        parseStruct ctx;
        const Outcome o = call("getBescheid", "bds_Bescheiddatum", &ctx);
        QCOMPARE(o.text, QString("0"));
        QCOMPARE(o.kind, 3);
        QCOMPARE(call("getBescheid", "bds_Steuernummer", &ctx).text, QString("0"));
    }

    void existence()
    {
        storeNotices();
        parseStruct ctx;
        QCOMPARE(call("existBescheidErlaeuterungen", "", &ctx).text, QString("0"));
        ctx.setVezaveKontext(2);
        QCOMPARE(call("existBescheidErlaeuterungen", "", &ctx).text, QString("1"));
        QCOMPARE(call("existBescheid", "").text, QString("1"));
        QCOMPARE(call("existBescheid", "2").text, QString("1"));
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->GetDB("Losst_[M]\\Bds0002_")->release();
        QCOMPARE(call("existBescheid", "Ehegatte").text, QString("0"));
        QCOMPARE(call("existBescheid", "Beide").text, QString("1"));
    }

    void fields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("assertion");
        QTest::newRow("notice number") << "formatBescheidStr" << " 012/345 678-9a,rest" << "123456789a" << 2 << "";
        QTest::newRow("zeros only") << "formatBescheidStr" << "00/0" << "" << 2 << "";
        QTest::newRow("length with leading zeros") << "getEricFeldkennungMaxLength" << "0100101" << "25" << 1 << "";
        QTest::newRow("entries") << "getEricFeldkennungMaxMZI" << "0170101" << "99" << 1 << "";
        QTest::newRow("unknown length") << "getEricFeldkennungMaxLength" << "0999999" << "999" << 1
                                        << "AssiUserFunc: getEricFeldkennungMaxLength Feldkennung 999999 nicht gefunden.";
        QTest::newRow("unknown entries") << "getEricFeldkennungMaxMZI" << "42" << "1" << 1
                                         << "AssiUserFunc: getEricFeldkennungMaxMZI Feldkennung 42 nicht gefunden.";
    }
    void fields()
    {
        QFETCH(QString, name);
        QFETCH(QString, args);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, assertion);
        const Outcome o = call(name, args);
        QCOMPARE(o.text, text);
        QCOMPARE(o.kind, kind);
        QCOMPARE(testkit::asserts(), assertion.isEmpty() ? QStringList() : QStringList{assertion});
    }

    void retrievalDate()
    {
        Outcome o = call("getBescheidabholungsDatum", "");
        QCOMPARE(o.text, QString());
        QCOMPARE(o.kind, 3);
        AbgabeContainer c;
        c.addAbgabe(qorAbgabeDaten(qorAbgabeDaten::Bescheidabruf, QorServices::BesitzerStpfl,
                                   zDateTime(zDate(2021, 6, 3), zTime(8, 0))));
        c.addAbgabe(qorAbgabeDaten(qorAbgabeDaten::BescheidabrufKXA, QorServices::BesitzerEhegatte,
                                   zDateTime(zDate(2021, 6, 9), zTime(8, 0))));
        c.addAbgabe(qorAbgabeDaten(qorAbgabeDaten::Ausdruck, QorServices::BesitzerStpfl,
                                   zDateTime(zDate(2021, 7, 1), zTime(8, 0))));
        o = call("getBescheidabholungsDatum", "");
        QCOMPARE(o.text, QString("09.06.2021"));
        QCOMPARE(o.kind, 3);
        // Compared as a date, not as a number.
        QCOMPARE(rs_execute("getBescheidabholungsDatum()>10.05.2021"), 1);
        QCOMPARE(rs_execute("getBescheidabholungsDatum()<01.06.2021"), 0);
    }

    void throughTheLanguage()
    {
        storeNotices();
        QCOMPARE(rs_execute("existBescheid(1) && getBescheid(bds_Festsetzung)>1000"), 1);
        QCOMPARE(rs_execute("getBescheid(bds_Bescheiddatum)==01.06.2021 || getBescheid(bds_Fehlt,BesVal)"), 1);
        QCOMPARE(rs_execute("formatBescheidStr(0815/4711)=='8154711'"), 1);
        QCOMPARE(rs_execute("getEricFeldkennungMaxLength(0100401)<getEricFeldkennungMaxLength(0200101)"), 1);
    }
};

QTEST_GUILESS_MAIN(TestAssFuncBescheid)
#include "tst_assfuncbescheid.moc"
