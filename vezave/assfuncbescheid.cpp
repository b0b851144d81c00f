// Notice and ELSTER field functions.
#include "vezave/assfunccall.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/text/datehelper.h"
#include "kcore20/elster/elsterbds.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/text/stringhelper.h"
#include "kcore20/data/vezave.h"
#include "kgui20/elster/qorelstercore.h"
#include <QRegularExpression>

using namespace ParserFunctionNames;

namespace {

int contextIndex(const AssiCall& call)
{
    const int index = call.context ? call.context->getVezaveKontext() : -1;
    if (!call.context || !(index == -1 || (index >= 0 && index < 5)))
        assfuncAssert(__LINE__, QStringLiteral("p_parseStruct && ( index == -1 || ( index >= 0 && index < 5 ) )"));
    return index;
}

// The current notice of the list the tax context selects; null when there is none.
ElsterBDS* currentNotice(const AssiCall& call, int index)
{
    Vezave* v = GetVezavePtrGlobal(call.pi);
    const Losst_* losst = v ? v->Losst() : nullptr;
    const ElsterBDSListe_* list = losst ? losst->getListe(index == 2 || index == 4 ? 1 : 0) : nullptr;
    if (!list || !list->GetListe() || list->GetListe()->isEmpty())
        return nullptr;
    ElsterBDS* bds = list->GetAktuellerBescheid();
    if (!bds)
        assfuncAssert(__LINE__, QStringLiteral("bds"));
    return bds;
}

void existBescheidBody(AssiCall& call)
{
    const ProjektIndex active = ProjektIndex::activeIndex();
    PersonenList* pn = PN(active);
    const QorServices::BesitzerType def = pn ? pn->getDefaultAbgabeBesitzer(active, 0) : QorServices::BesitzerStpfl;
    Vezave* v = GetVezavePtrGlobal(call.pi);
    call.setTruth(v && v->existBescheid(QorServices::Besitzer::fromString(call.args, def)));
}

void erlaeuterungenBody(AssiCall& call)
{
    const ElsterBDS* bds = currentNotice(call, contextIndex(call));
    call.setTruth(bds && !bds->isEmpty() && (!bds->getErlaeuterungen().isEmpty() || !bds->getHinweise().isEmpty()));
}

void formatMismatch(const ElsterAPI::VezavebescheidRecord& r, const char* what)
{
    assfuncAssert(__LINE__, QStringLiteral("getBescheid - Bescheidnummer %1 - Wert \"%2\" %3 \"%4\"")
                                .arg(r.getNummer(), r.toString(), QLatin1String(what),
                                     QLatin1String(QVariant::typeToName(r.getValue().type()))));
}

void getBescheidBody(AssiCall& call)
{
    QString name, rest, besval, format;
    StringHelper::separate(call.args, QStringLiteral(","), name, rest, false, 0);
    StringHelper::separate(rest, QStringLiteral(","), besval, format, false, 0);
    if (name.isEmpty())
        assfuncAssert(__LINE__, QStringLiteral("!name.isEmpty()"));
    if (!(besval.isEmpty() || besval == QLatin1String("BesVal")))
        assfuncAssert(__LINE__, QStringLiteral("besval.isEmpty() || besval == QorSL( \"BesVal\" )"));
    const int index = contextIndex(call);
    const bool datum = format.toLower() == QLatin1String("datum");
    // A defined start: the empty date for the date format, else the numeric zero.
    if (datum)
        call.setResult(QString(), erg_datum);
    else
        call.setResult(rsParserfunction::numericResult_0, erg_numerisch);

    if (const ElsterBDS* bds = currentNotice(call, index)) {
        const ElsterAPI::VezavebescheidRecord r = bds->getRecord(name);
        if (besval.contains(QLatin1String("BesVal"))) {
            call.setTruth(!r.isEmpty());
        } else if (!r.isEmpty()) {
            const QVariant value = r.getValue();
            const QString text = r.toString();
            if (datum || value.type() == QVariant::Date) {
                if (value.type() == QVariant::Date) {
                    call.setResult(value.toDate().toString(QStringLiteral("dd.MM.yyyy")), erg_datum);
                } else {
                    formatMismatch(r, "passt nicht zum Format");
                    call.setResult(QString(), erg_datum);
                }
            } else if (value.type() == QVariant::Double) {
                if (StringHelper::isDouble(text)) {
                    call.setResult(text, erg_numerisch);
                } else {
                    formatMismatch(r, "passt nicht zum Format");
                    call.setResult(QStringLiteral("0.00"), erg_numerisch);
                }
            } else if (value.type() == QVariant::Int || value.type() == QVariant::LongLong) {
                if (StringHelper::isInt(text)) {
                    call.setResult(text, erg_numerisch);
                } else {
                    formatMismatch(r, "passt nicht zum Format");
                    call.setResult(rsParserfunction::numericResult_0, erg_numerisch);
                }
            } else if (value.type() == QVariant::String) {
                call.setResult(text, erg_string);
            } else {
                formatMismatch(r, "unbekanntes Format");
                const QString trimmed = text.trimmed();
                call.setResult(trimmed, StringHelper::isDouble(trimmed) ? erg_numerisch : erg_string);
            }
        }
    }
    if (rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("BescheidpruefungManuell"), QStringLiteral("Private")))
        call.result = rsParserfunction::numericResult_0;
}

void formatBescheidStrBody(AssiCall& call)
{
    QString first, ignored;
    StringHelper::separate(call.args, QStringLiteral(","), first, ignored, false, 0);
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9]"));
    static const QRegularExpression zeros(QStringLiteral("^0+"));
    call.setResult(first.remove(other).remove(zeros), erg_string);
}

void feldkennungBody(AssiCall& call)
{
    const bool length = call.id == getEricFeldkennungMaxLength;
    call.setResult(length ? QStringLiteral("999") : QStringLiteral("1"), erg_numerisch);
    QString id = call.args;
    while (id.startsWith(QLatin1Char('0')))
        id.remove(0, 1);
    const ElsterAPI::DataRecordInfo info = qorElsterCore().getRecordInfo(ElsterAPI::DataRecordRequest(id, 0, 0));
    if (info.isEmpty()) {
        assfuncAssert(__LINE__, QStringLiteral("AssiUserFunc: %1 Feldkennung %2 nicht gefunden.")
                                    .arg(length ? QStringLiteral("getEricFeldkennungMaxLength")
                                                : QStringLiteral("getEricFeldkennungMaxMZI"),
                                         id));
        return;
    }
    call.setResult(QString::number(length ? info.getMaxValueLength() : info.getMaxMZI()), erg_numerisch);
}

void abholungsDatumBody(AssiCall& call)
{
    const qorAbgabeDaten d =
        AbgabeContainer().getLastAbgabe({qorAbgabeDaten::Bescheidabruf, qorAbgabeDaten::BescheidabrufKXA});
    const QDate day = d.isEmpty() ? QDate() : d.getZeitpunkt().date().toQDate();
    // A date, so that conditions compare it as one.
    call.setResult(day.isValid() ? DateHelper::getString(day, QString()) : QString(), erg_datum);
}

} // namespace

bool assfuncBescheid(AssiCall& call)
{
    switch (call.id) {
    case existBescheid: existBescheidBody(call); return true;
    case getBescheid: getBescheidBody(call); return true;
    case existBescheidErlaeuterungen: erlaeuterungenBody(call); return true;
    case formatBescheidStr: formatBescheidStrBody(call); return true;
    case getEricFeldkennungMaxLength:
    case getEricFeldkennungMaxMZI: feldkennungBody(call); return true;
    case getBescheidabholungsDatum: abholungsDatumBody(call); return true;
    default: return false;
    }
}
