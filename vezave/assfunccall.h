#pragma once
#include "vezave/assfunc.h"

// One call of a function of the set "AssiUserFunc" on its way to the body.
struct AssiCall
{
    ParserFunctionNames::AssiUserFuncID id;
    const QString& name;
    const QString& args;
    QString& result;
    ergType& kind;
    parseStruct* context;
    ProjektIndex pi;   // the evaluation case

    void setResult(const QString& text, ergType k)
    {
        result = text;
        kind = k;
    }
    void setTruth(bool b)
    {
        setResult(b ? rsParserfunction::numericResult_1 : rsParserfunction::numericResult_0, erg_numerisch);
    }
};

// Assertion of this set's sources; breaks into the debugger when the handler asks for it.
void assfuncAssert(int line, const QString& text);

// The bodies by family; each answers false for an id that is not its own.
bool assfuncBerechnung(AssiCall& call);
bool assfuncNavi(AssiCall& call);
bool assfuncPerson(AssiCall& call);
bool assfuncAbgabe(AssiCall& call);
bool assfuncZustand(AssiCall& call);
bool assfuncBescheid(AssiCall& call);
bool assfuncDaten(AssiCall& call);
bool assfuncInhalt(AssiCall& call);
bool assfuncBanking(AssiCall& call);
bool assfuncDienste(AssiCall& call);
