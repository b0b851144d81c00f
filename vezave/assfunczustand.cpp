// Person, assessment and computation-state functions.
#include "vezave/assfunccall.h"
#include "kcore20/text/datehelper.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/globalinst.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/program/project.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/text/stringhelper.h"
#include "kcore20/data/vezave.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"

using namespace ParserFunctionNames;

namespace {

void hbAusgenBody(AssiCall& call)
{
    call.setTruth(false);
    ZeigeVezave* z = call.pi.getVezaveberechnungPtr();
    TVezave* st = z ? z->VezaveBerechnung(true) : nullptr;
    double a = 0, b = 0, c = 0, d = 0;
    if (st && st->SonderausgabenVerbleibenderVorwegabzug(a, b, c, d) == 0)
        call.setTruth(true);
}

void veranlagungsWahlBody(AssiCall& call)
{
    if (!call.context) {
        assfuncAssert(__LINE__, QStringLiteral("p_parseStruct"));
        // A defined result instead of the caller's preset.
        call.setTruth(false);
        return;
    }
    DatenBase* base = call.context->getBasePtr();
    DatenBase* aa = base ? base->root()->GetDB(QStringLiteral("Aa_[M]\\Aa0001_"), true, false, true) : nullptr;
    call.setTruth(false);
    if (!aa)
        return;
    auto var = [aa](const char* name) { return aa->getValue(QLatin1String(name)); };
    const int wahl = 6;
    call.setTruth(PersonenList::DarfVeranlagung(wahl, var("aa1_Familienstand").toInt(), var("aa1_VerheiratetSeit").toDate(),
                                                var("aa1_dauerndGetrenntVorher").toBool(),
                                                var("aa1_dauerndGetrenntSeit").toDate(),
                                                var("_aa1_EhefrauWiederVerheiratet").toBool())
                      != 0
                  && PersonenList::DarfVeranlagungFrauImAusland(wahl, var("aa1_hatWohnsitzImAusland").toBool(),
                                                                var("aa1_IstZusammenveranlagungMoeglich").toBool()));
}

void getPNBody(AssiCall& call)
{
    int personIndex = -1;
    QString property = call.args;
    if (call.args.contains(QLatin1Char(','))) {
        QString first;
        StringHelper::separate(call.args, QStringLiteral(","), first, property, false, 0);
        bool ok = false;
        personIndex = first.toInt(&ok, 10);
        if (!ok || personIndex < 0)
            assfuncAssert(__LINE__, QStringLiteral("ok && personIndex >= 0"));
    }
    const QString name = StringHelper::toQtMetaSystem(property);
    PersonenList* pn = PN(call.pi);
    QVariant value;
    if (personIndex == -1) {
        if (pn)
            value = pn->property(name.toLatin1().constData());
    } else {
        call.setTruth(false);
        const Person* p = pn ? pn->getPerson(personIndex) : nullptr;
        value = p ? p->property(name) : Person(nullptr, call.pi).property(name);
    }
    if (!value.isValid()) {
        if (call.context && call.context->getErrorString().isCheckError())
            call.context->getErrorString().makeError(nullptr, call.args,
                                                     QStringLiteral(" unbekannte Property bei ") + call.name);
        else
            assfuncAssert(__LINE__, QStringLiteral("unbekannte Property"));
    }
    QString text;
    if (value.type() == QVariant::Bool)
        text = value.toBool() ? rsParserfunction::numericResult_1 : rsParserfunction::numericResult_0;
    else
        text = value.toString();
    call.setResult(text, static_cast<ergType>(CheckErgType::get(text)));
}

void geschlechtBody(AssiCall& call)
{
    DatenBase* data = call.context ? call.context->getDBPtr() : nullptr;
    const int index = data && QorServices::Besitzer::getBesitzer(data) == QorServices::BesitzerEhegatte ? 1 : 0;
    PersonenList* pn = PN(call.pi);
    const Person* p = pn ? pn->getPerson(index) : nullptr;
    call.setTruth(p && p->getGeschlecht() == 2);
}

void existPersonBody(AssiCall& call)
{
    bool ok = false;
    const int n = call.args.toInt(&ok, 10);
    if (ok) {
        PersonenList* pn = PN(call.pi);
        call.setTruth(pn && pn->getPerson(n));
    } else {
        call.setTruth(QOR::Project::getCurrentModi() == 0 || QOR::Project::isModiActive(0x9043f));
    }
}

void freibetragBody(AssiCall& call)
{
    static const struct
    {
        int value;
        const char* name;
    } submodes[] = {{-1, "KEIN_SUBMODUS"},
                    {0, "GROSSER_FREIBETRAG"},
                    {1, "KLEINER_FREIBETRAG"},
                    {2, "GESONDERTE_UND_EINHEITLICHE_FESTSTELLUNG"},
                    {3, "GESONDERTE_FESTSTELLUNG"}};
    const int current = QOR::global::GetGlobal()->getWelcherFreibetrag();
    bool match = false;
    for (const auto& s : submodes)
        match = match || (call.args == QLatin1String(s.name) && current == s.value);
    call.setTruth(match);
}

void berechnungFlagBody(AssiCall& call)
{
    const unsigned long flags = QOR::global::GetGlobal()->GetVezaveberechnungFlag();
    const rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    const QString& a = call.args;
    bool on = false;
    if (a == QLatin1String("PRINTMODUS_KOMMENTAR"))
        on = o->getBoolOption(QStringLiteral("Vezavebescheid_Kommentar"), QStringLiteral("Printer"));
    else if (a == QLatin1String("PRINTMODUS_ALLES"))
        on = flags & 0x4;
    else if (a == QLatin1String("PRINTMODUS_STPR"))
        on = flags & 0x8;
    else if (a == QLatin1String("PRINTMODUS_NAECHSTES_JAHR"))
        on = flags & 0x10;
    else if (a == QLatin1String("PRINTMODUS_DETAILS"))
        on = true;
    else if (a == QLatin1String("PRINTMODUS_BELEHRUNG"))
        on = o->getBoolOption(QStringLiteral("Vezavebescheid_Belehrung"), QStringLiteral("Printer"));
    call.setTruth(on);
}

} // namespace

bool assfuncZustand(AssiCall& call)
{
    switch (call.id) {
    case isHBausgen: hbAusgenBody(call); return true;
    case VeranlagungsWahl: veranlagungsWahlBody(call); return true;
    case getPN: getPNBody(call); return true;
    case hasDoubleIDs: {
        PersonenList* pn = PN(call.pi);
        QMap<QString, QStringList> doubles;
        call.setTruth(pn && pn->hasDoubleIDs(doubles));
        return true;
    }
    case getGeschlecht: geschlechtBody(call); return true;
    case getPNgetBeideErklaerungenAbgabe: {
        PersonenList* pn = PN(call.pi);
        call.setTruth(pn && pn->getBeideErklaerungenAbgabe());
        return true;
    }
    case existPerson: existPersonBody(call); return true;
    case isVorjahr: call.setTruth(QOR::global::GetGlobal()->getVezavejahr_4(0) == 2019); return true;
    case isFreibetrag: freibetragBody(call); return true;
    case getVezaveberechnungFlag: berechnungFlagBody(call); return true;
    case getLastWork: {
        const Vezave* v = GetVezavePtrGlobal(call.pi);
        call.setResult(DateHelper::getString(v ? v->getLastWork().toQDate() : QDate(), QString()), erg_datum);
        return true;
    }
    case isKleinesLos: call.setTruth(QOR::global::GetGlobal()->getWelcherFreibetrag() == 1); return true;
    default: return false;
    }
}
