// Module bridges and return-content functions.
#include "vezave/assfunccall.h"
#include "vezave/assfunckont.h"
#include "kbae20/ob0002_.h"
#include "kcore20/program/project.h"
#include "kcore20/data/vezave.h"
#include "kgui20/dataview/formularapp.h"
#include "kgui20/elster/pflichtbelege.h"
#include "kgui20/elster/qorelstersettings.h"
#include "kgui20/elster/qorelstertaxdata.h"
#include "kkont20/kontoglobal.h"

using namespace ParserFunctionNames;
using QorServices::BesitzerType;

namespace {

// The owner is the first non-empty part before a comma, so "A,B" is judged by "A" alone; without
// such a part both persons are meant.
BesitzerType splitOwner(const QString& args)
{
    const QStringList p = args.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return p.isEmpty() ? QorServices::BesitzerBeide : QorServices::Besitzer::fromString(p.first(), QorServices::BesitzerBeide);
}

// EPA(call.pi) is dereferenced at once, so the index must lead to an object. The contents
// themselves may be null, which queryBody, formularElsterBody and maxMZIBody test for before use.
FormularTypeBase* contents(const AssiCall& call) { return EPA(call.pi)->getFInhalt(false); }

void setQuery(AssiCall& call, bool value) { call.setTruth(value); }

void queryBody(AssiCall& call)
{
    FormularTypeBase* f = contents(call);
    int owner = 0;
    // The two "Notwendig" queries take the owner from the first comma part, the others hand the
    // whole argument to getBesitzerFromArgument together with the project index.
    switch (call.id) {
    case isBelegeNotwendig:
    case isFormularAnlagenNotwendig: owner = splitOwner(call.args); break;
    default: owner = getBesitzerFromArgument(QorServices::BesitzerBeide, call.args, call.pi); break;
    }
    bool v = false;
    // Without form contents the answer to each of these queries is false.
    if (f) {
        switch (call.id) {
        case isBelegeNotwendig: v = f->isBelegeNotwendig(owner); break;
        case containsEUR: v = f->containsEUR(owner); break;
        case containsUST: v = f->containsUST(owner); break;
        case contains34A: v = f->contains34A(owner); break;
        case containsGST1D: v = f->containsGST1D(owner); break;
        case containsGST1A: v = f->containsGST1A(owner); break;
        case containsGST: v = f->containsGST(owner); break;
        case isFormularAnlagenNotwendig: v = f->isFormularAnlagenNotwendig(owner); break;
        case istELSTERAbgabeZwingend: v = f->istELSTERAbgabeZwingend(owner); break;
        // Serves istAuthentifizierteELSTERAbgabeZwingend. An id added to the group in
        // assfuncInhalt needs its own case above, or it would be answered by this query.
        default: v = f->istAuthentifizierteELSTERAbgabeZwingend(owner); break;
        }
    }
    setQuery(call, v);
}

void formularElsterBody(AssiCall& call)
{
    // Empty parts are dropped before counting: "5," has one part and asserts, while "5,,X" has two
    // and is accepted.
    const QStringList p = call.args.split(QLatin1Char(','), Qt::SkipEmptyParts);
    call.setTruth(false);
    if (p.size() != 2) {
        assfuncAssert(__LINE__, QStringLiteral("Für istFormularElsterMoeglich keine 2 Parameter angegeben: %1.").arg(call.args));
        return;
    }
    bool ok = false;
    int nr = p.first().toInt(&ok, 10);
    if (!ok) {
        assfuncAssert(__LINE__, QStringLiteral("Für istFormularElsterMoeglich 1. Parameter kein Zahl: %1.").arg(p.first()));
        return;
    }
    FormularTypeBase* f = contents(call);
    call.setTruth(f && f->istFormularElsterMoeglich(nr, getBesitzerFromArgument(QorServices::BesitzerBeide, p.at(1), call.pi)));
}

void maxMZIBody(AssiCall& call)
{
    const QStringList p = call.args.split(QLatin1Char(','), Qt::SkipEmptyParts);
    call.setTruth(false);
    if (p.isEmpty()) {
        assfuncAssert(__LINE__, QStringLiteral("getMaxMZIUeberschritten: keine Parameter angegeben."));
        return;
    }
    // value() gives an empty string for a part that is not there, whereas at() needs the size test
    // made for the count.
    const QString person = p.value(1);
    // Owner numbers are 1 for "Mann", 2 for "Frau" and 3 for anything else, including a missing
    // part. "X,Frau,4" thus asks for owner 2 with count 4 and an empty last argument; "X" alone
    // asks for owner 3 with count 1.
    const int owner = person == QLatin1String("Frau") ? 2 : person == QLatin1String("Mann") ? 1 : 3;
    int count = p.size() > 2 ? p.at(2).toInt(nullptr, 10) : 1;
    FormularTypeBase* f = contents(call);
    call.setTruth(f && f->getMaxMZIUeberschritten(p.first(), owner, count, p.value(3)));
}

void catchAllBody(AssiCall& call, unsigned long mask)
{
    // Asks the active project and not call.pi. The three masks passed in share the bit 0x200 and
    // differ in one high bit.
    FormularTypeBase* f = QOR::ActiveProject::getAuffangklasse();
    call.setTruth(f && f->isFlag(mask));
}

// Answers for the active case, whatever index the call carries, and is false outside mode 0x200 or
// without an accounts object. It serves two ids, so isUStPflichtig and isFestschreibungMoeglich
// give the same result.
bool ustPflichtig()
{
    if (!QOR::Project::isModiActive(0x200))
        return false;
    KontoGlobal* konto = KontoGlobal::forCase(ProjektIndex::activeIndex());
    return konto && konto->getUstPflicht();
}

void bridgeBody(AssiCall& call)
{
    int kind = 0;
    const QString result = call.id == ParserFunctionNames::getKont
                               ? callKontParser(call.args, false, kind, ProjektIndex::activeIndex())
                               : callFabuParser(call.args, false, kind);
    // The bridge reports the result type as a plain number, which is cast unchecked; the values of
    // ergType must therefore agree with the kinds the bridges use.
    call.setResult(result, static_cast<ergType>(kind));
}

} // namespace

bool assfuncInhalt(AssiCall& call)
{
    switch (call.id) {
    case isBelegeNotwendig:
    case isFormularAnlagenNotwendig:
    case containsEUR:
    case containsUST:
    case contains34A:
    case containsGST1D:
    case containsGST1A:
    case containsGST:
    case istELSTERAbgabeZwingend:
    case istAuthentifizierteELSTERAbgabeZwingend: queryBody(call); return true;
    case hasPflichtbelege: call.setTruth(!QOR::Pflichtbelege(splitOwner(call.args), call.pi).isEmpty()); return true;
    case isUStPflichtig:
    case isFestschreibungMoeglich: call.setTruth(ustPflichtig()); return true;
    // The qualifier is needed because assfunckont.h declares a global function getKont as well,
    // and the bare name would be ambiguous.
    case ParserFunctionNames::getKont:
    case getFabu: bridgeBody(call); return true;
    case istEUEGST: catchAllBody(call, 0x10000200); return true;
    case istEUEUST: catchAllBody(call, 0x8000200); return true;
    case istEUEEUR: catchAllBody(call, 0x40000200); return true;
    case istFormularElsterMoeglich: formularElsterBody(call); return true;
    case getMaxMZIUeberschritten: maxMZIBody(call); return true;
    case isELSTERAuthenticationNecessary:
        call.setTruth(qorElsterTaxData::isAuthenticationNecessary(
            getBesitzerFromArgument(QorServices::BesitzerBeide, call.args, call.pi), contents(call), call.pi, nullptr));
        return true;
    case isAngehoerigerVezaveberatenderBerufe:
        call.setTruth(qorElsterTaxData::isAngehoerigerVezaveberatenderBerufe(
            getBesitzerFromArgument(QorServices::BesitzerBeide, call.args, call.pi), call.pi));
        return true;
    case isGlobalMitwirkenderActiveValid:
        // False only when a contributor is filled in but not valid; with none filled in there is
        // nothing to object to and the answer is true.
        call.setTruth(!qorElsterSettings::isMitwirkenderFilled(true) || qorElsterSettings::isMitwirkenderValid());
        return true;
    case allEinkunftsartenFilled: {
        Vezave* v = GetVezavePtrGlobal(call.pi);
        auto* sts = v ? dynamic_cast<Sts0003_*>(v->GetDB(QStringLiteral("Ad_[M]\\Sts0000_\\Sts0003_"), true, false, true))
                      : nullptr;
        // A missing case, a missing element or one of another type counts as filled, so the answer
        // is true.
        call.setTruth(!sts || sts->allEinkunftsartenFilled());
        return true;
    }
    default: return false;
    }
}
