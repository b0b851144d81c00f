#pragma once
// Small cases with tax computations for the parser-function tests.
#include "vezave/assfunc.h"
#include "kcore20/data/eurotype.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kreli20/lohnvezavebeide.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"
#include "testkit/testkit.h"
#include <QtTest>

namespace assfuncfixture {

inline TVezave* computation(int year, double est)
{
    TVezave* t = new TVezave(year);
    t->setVeranlagungsart(TVezave::GRV);
    t->set(QStringLiteral("ESt"), DatenTyp(EuroType::fromDouble(est)));
    return t;
}

// Resets modes, tax year and every case; the active case is slot 0 without computations.
inline void resetAll()
{
    QOR::Project::setCurrentModi(0x1);
    QOR::global::GetGlobal()->setVezavejahr(2020);
    QOR::global::GetGlobal()->SetWelcherFreibetrag(-1);
    ProjektIndex::resetAll();
    rs_resetVezaveberechnungen();
    AssiUserParserfunction::registerSet();
    QorPlatformApi::LogSink::clear();
}

// The active case with a current computation (taxable income 30,000 euro, basic assessment,
// variants 0, 1 and 3), the following year, the years 2019 and 2018, a remembered computation,
// the wage-tax computation and an extraordinary-burdens value.
inline void buildCase()
{
    const ProjektIndex pi = ProjektIndex::activeIndex();
    TVezave* st = new TVezave(2020);
    st->set("zvE", DatenTyp(EuroType::fromDouble(30000)));
    st->setVeranlagungsart(TVezave::GRV);
    st->grunddaten().setBesondereVeranlagungMoeglich(true);
    st->set("Name", DatenTyp("Müller"));
    st->set("Nummer", DatenTyp("0815"));
    st->set("Geburtsdatum", DatenTyp(zDate(1956, 11, 23)));
    st->declare("Heirat", DatenTyp::Datum);
    st->set("AussergewoehnlicheBelastungen\\Aktuell\\Summe", DatenTyp(EuroType::fromDouble(500)));
    TVezave* zv = new TVezave(2020);
    zv->set("zvE", DatenTyp(EuroType::fromDouble(60000)));
    zv->setVeranlagungsart(TVezave::ZV);
    st->setVariante(0, zv);
    st->setVariante(1, computation(2020, 111.5));
    st->setVariante(3, computation(2020, 333));
    st->setNeujahr(computation(2021, 2021));
    pi.getVezaveberechnungPtr()->setVezave(st);

    TVezave* vj = computation(2019, 4000);
    vj->setGewaehlteVeranlagungsart(TVezave::ZV);
    vj->setVariante(0, computation(2019, 8000));
    TVezaveListe_* list = GetVezavePtrGlobal(pi)->TVezaveListe();
    list->add(vj);
    list->add(computation(2018, 3000));
    list->add(computation(2021, 9999));   // never read: the next year comes from the current one

    rs_setGemerkteVezaveberechnung(pi, computation(2020, 999));

    LohnvezaveBeide* lohn = new LohnvezaveBeide;
    lohn->set("LSt", DatenTyp(EuroType::fromDouble(1234.56)));
    QOR::global::getLohnvezaveberechnungPtr_global(false, pi)->setLohnvezave(lohn);
}

// Sets case data of the active case: each entry "path\\field=value"; a value that reads as a
// date becomes a date, "ja"/"nein" a truth value, a whole number a number, anything else text.
inline void setData(const QStringList& entries, const ProjektIndex& pi = ProjektIndex::activeIndex())
{
    Vezave* v = GetVezavePtrGlobal(pi);
    for (const QString& entry : entries) {
        const int eq = entry.indexOf('=');
        const QString path = entry.left(eq);
        const QString value = entry.mid(eq + 1);
        bool isInt = false;
        const int n = value.toInt(&isInt);
        DatenTyp typed = value == "ja" ? DatenTyp::fromBool(true)
                         : value == "nein" ? DatenTyp::fromBool(false)
                         : zDate::fromString(value).isValid() ? DatenTyp(zDate::fromString(value))
                         : isInt ? DatenTyp(n) : DatenTyp(value);
        v->setValueAt(path, typed);
    }
}

struct Outcome
{
    bool handled;
    QString text;
    int kind;
};

inline Outcome call(const QString& name, const QString& args, parseStruct* ctx = nullptr)
{
    AssiUserParserfunction f;
    // The marker for "not set" is a value of the enumeration: anything else is undefined to load.
    Outcome o{false, QStringLiteral("unverändert"), int(erg_datum)};
    ergType kind = erg_datum;
    o.handled = f.parse(name, args, o.text, kind, ctx);
    o.kind = kind;
    return o;
}

// One handled call: its result, kind and the one assertion it raises (none for "").
inline void expectCall(const QString& name, const QString& args, const QString& text, int kind,
                       const QString& assertion, parseStruct* ctx = nullptr)
{
    const Outcome o = call(name, args, ctx);
    QVERIFY2(o.handled, qPrintable(name));
    QCOMPARE(o.text, text);
    QCOMPARE(o.kind, kind);
    QCOMPARE(testkit::asserts(), assertion.isEmpty() ? QStringList() : QStringList{assertion});
}

} // namespace assfuncfixture
