// Wage-tax, case-data and theme functions.
#include "vezave/assfunccall.h"
#include "kbae20/ob0002_.h"
#include "kcore20/data/cfzgverwaltung.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/elster/prt_.h"
#include "kcore20/text/stringhelper.h"
#include "kcore20/data/vezave.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "kreli20/lohnberechnung.h"
#include "kreli20/vezaveberechnungstatic.h"

using namespace ParserFunctionNames;

namespace {

int taxYear() { return QOR::global::GetGlobal()->getVezavejahr_4(0); }

bool truthArgument(const QString& text) { return text == QLatin1String("1") || text.toLower() == QLatin1String("true"); }

void calcLohnBody(AssiCall& call)
{
    QString brutto, klasse, kv, rv, rest;
    StringHelper::separate(call.args, QStringLiteral(","), brutto, rest, false, 0);
    StringHelper::separate(rest, QStringLiteral(","), klasse, rest, false, 0);
    StringHelper::separate(rest, QStringLiteral(","), kv, rv, false, 0);
    QOR::Lohnberechnung lohn;
    lohn.setBrutto(brutto.toDouble());
    lohn.setVezaveklasse(klasse.toInt(nullptr, 10));
    lohn.setJahr(taxYear());
    lohn.setLohnzahlungszeitraum(2);
    lohn.setPVKinderErzogen(true);
    lohn.setKVKAKG(false);
    const int kvTyp = kv.toInt(nullptr, 10) == 1 ? 1 : 3;
    const int rvTyp = rv.toInt(nullptr, 10) == 1 ? 1 : 0;
    lohn.setKVTyp(kvTyp);
    lohn.setPVTyp(kvTyp);
    lohn.setRVTyp(rvTyp);
    lohn.setAVTyp(rvTyp);
    lohn.rechnung();
    call.setResult(StringHelper::getNumWithFlags(lohn.getLohnvezaveLaufend(), 2), erg_numerisch);
}

void lohnFaelligBody(AssiCall& call)
{
    call.setTruth(false);
    QString bruttoText, tageText, klasseText, rest;
    StringHelper::separateSave(call.args, QStringLiteral(","), bruttoText, rest);
    StringHelper::separateSave(rest, QStringLiteral(","), tageText, klasseText);
    bool bruttoOk = false, tageOk = false, klasseOk = false;
    const double brutto = bruttoText.toDouble(&bruttoOk);
    const int tage = tageText.toInt(&tageOk, 10);
    const int klasse = klasseText.toInt(&klasseOk, 10);
    if (!bruttoOk)
        assfuncAssert(__LINE__, QStringLiteral("isLohnvezaveFaellig: Bruttoarbeitslohn ist keine Zahl"));
    if (!tageOk || tage < 0)
        assfuncAssert(__LINE__, QStringLiteral("isLohnvezaveFaellig: Beschäftigungstage ist keine Zahl oder negativ"));
    if (!klasseOk || klasse < 0 || klasse > 6)
        assfuncAssert(__LINE__,
                      QStringLiteral("isLohnvezaveFaellig: Steuerklasse ist keine Zahl, oder nicht zwischen 0 und 6"));
    if (!bruttoOk || !tageOk || tage <= 0 || !klasseOk || klasse < 1 || klasse > 6)
        return;
    const double jahreslohn = brutto * 365.0 / tage;
    call.setTruth(jahreslohn > QOR::VezaveberechnungStatic::getEingangsbetragTabelleForYear(taxYear(), klasse, 0));
}

void dbAllEmptyBody(AssiCall& call)
{
    DatenBase* e = call.context ? call.context->getDBPtr() : nullptr;
    if (!e)
        e = GetVezavePtrGlobal(call.pi);
    call.setTruth(!e || e->isAllEmpty({QStringLiteral("Ad_"), QStringLiteral("Sks0001_")}));
}

void dueDataBody(AssiCall& call)
{
    DatenBase* e = call.context ? call.context->getDBPtr() : nullptr;
    call.setTruth(e && e->hasDueData(true, true, truthArgument(call.args)));
}

// This year's or the previous year's pre-filled data of the active case.
qorVaStDaten vaStData(const QString& args)
{
    const Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    const Prt_* prt = v ? v->Prt() : nullptr;
    if (!prt)
        return qorVaStDaten();
    return args == QLatin1String("1") ? prt->getLastVaStDataVorjahr() : prt->getLastVaStData();
}

void hasVaStDataBody(AssiCall& call)
{
    QString vorjahrText, flagText;
    StringHelper::separateSave(call.args, QStringLiteral(","), vorjahrText, flagText);
    DatenBase* e = call.context ? call.context->getDBPtr() : nullptr;
    const bool flag = truthArgument(flagText);
    call.setTruth(e && ((truthArgument(vorjahrText) && e->hasVaStBelegVorjahr(flag)) || e->hasVaStBeleg(flag)));
}

void inactiveFilterBody(AssiCall& call)
{
    const Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    int count = 0;
    if (v)
        for (int bit = 0; bit <= 24; ++bit)
            if (bit != 17 && !(v->getMainFilter() & (1u << bit)))
                ++count;
    call.setResult(QString::number(count), erg_numerisch);
}

int countThemesWithStatus(int status)
{
    rsNaviTreeBase_* tree = rs_getNaviTree();
    if (!tree)
        return 0;
    const bool gefOnly = QOR::Project::isModiActive(0x8);
    int count = 0;
    for (const rsNaviNode* node : tree->topLevelNodes())
        if (node->isVisible() && node->getEditingStatus() == status && (gefOnly || isNaviNodeRelevant(node->getNodeId())))
            ++count;
    return count;
}

void themesBody(AssiCall& call)
{
    int count = 0;
    switch (call.id) {
    case countThemesFilled: count = countThemesWithStatus(3) + countThemesWithStatus(7); break;
    case countThemesUnchecked: count = countThemesWithStatus(5) + countThemesWithStatus(6); break;
    default: count = countThemesWithStatus(4); break;
    }
    call.setResult(QString::number(count), erg_numerisch);
}

void serviceEinkunftsartBody(AssiCall& call)
{
    DatenBase* base = call.context ? call.context->getBasePtr() : nullptr;
    if (!base) {
        call.setTruth(false);
        return;
    }
    DatenBase* root = base->root();
    auto get = [root](const char* path, bool create) { return root->GetDB(QLatin1String(path), !create, create, true); };
    auto* stpfl = dynamic_cast<Obp0004_*>(get("Ad_[M]\\Ob0000_\\Obp0004_", false));
    auto* gatte = dynamic_cast<Obp0005_*>(get("Ad_[M]\\Ob0000_\\Obp0005_", false));
    auto* beide = dynamic_cast<Ob0002_*>(get("Ad_[M]\\Ob0000_\\Ob0002_", false));
    auto* sts = dynamic_cast<Sts0003_*>(get("Ad_[M]\\Sts0000_\\Sts0003_", false));
    if (!stpfl && !gatte && !beide && !sts)
        sts = dynamic_cast<Sts0003_*>(get("Ad_[M]\\Sts0000_\\Sts0003_", true));

    QString art, ownerText;
    StringHelper::separate(call.args, QStringLiteral(","), art, ownerText, false, 0);
    const QorServices::BesitzerType owner = QorServices::Besitzer::fromString(ownerText, QorServices::BesitzerBeide);
    bool has = false;
    if (sts && (sts->isAktiv() || !beide)) {
        has = sts->hasEinkunftsart(art, owner, true);
    } else if (stpfl || gatte) {
        if (owner == QorServices::BesitzerBeide)
            has = (stpfl && stpfl->hasEinkunftsart(art)) || (gatte && gatte->hasEinkunftsart(art));
        else if (owner == QorServices::BesitzerStpfl)
            has = stpfl && stpfl->hasEinkunftsart(art);
        else if (owner == QorServices::BesitzerEhegatte)
            has = gatte && gatte->hasEinkunftsart(art);
    } else if (beide) {
        has = beide->hasEinkunftsart(art, owner);
    }
    call.setTruth(has);
}

} // namespace

bool assfuncDaten(AssiCall& call)
{
    switch (call.id) {
    case calcLohnVezave: calcLohnBody(call); return true;
    case isLohnvezaveFaellig: lohnFaelligBody(call); return true;
    case getKmPkwPauschal:
        call.setResult(StringHelper::getNumWithFlags(CFzgVerwaltung::getKmPauschale(1, 1).Get(), 2), erg_numerisch);
        return true;
    case isDBAllEmpty: dbAllEmptyBody(call); return true;
    case isKassenbuchRechnungsbuchChanged:
        call.setTruth(QOR::global::GetGlobal()->isKassenbuchRechnungsbuchChanged());
        return true;
    case hasDueData: dueDataBody(call); return true;
    case existsVaStData: call.setTruth(!vaStData(call.args).getBelegeList().isEmpty()); return true;
    case hasVaStData: hasVaStDataBody(call); return true;
    case countVaStBelege:
        call.setResult(QString::number(vaStData(call.args).getBelegeList().size()), erg_numerisch);
        return true;
    case countAssumedVaStBelege:
        call.setResult(QString::number(vaStData(call.args).countAssumedBelege()), erg_numerisch);
        return true;
    case countInactiveFilterEntries: inactiveFilterBody(call); return true;
    case countThemesFilled:
    case countThemesUnchecked:
    case countThemesError: themesBody(call); return true;
    case hasServiceEinkunftsart: serviceEinkunftsartBody(call); return true;
    default: return false;
    }
}
