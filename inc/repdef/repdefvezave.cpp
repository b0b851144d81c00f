// Macros of the tax computation: values of the current, earlier, remembered and following-year
// computations, the refund phrase, the wage-tax values, the prepayment hint and the notice values.
#include "repdefinternal.h"
#include "repdefsp.h"
#include "kcore20/text/datehelper.h"
#include "kcore20/elster/elsterbds.h"
#include "kcore20/data/eurotype.h"
#include "kcore20/globalinst.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/program/project.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/text/rsglobalpath.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/text/stringhelper.h"
#include "kcore20/data/vezave.h"
#include "kreli20/lohnvezavebeide.h"
#include "kreli20/tvezave.h"
#include "kreli20/vezavevarpath.h"
#include "kreli20/zeigevezave.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/appcontext.h"
#include <QRegularExpression>

using repdef::logAssert;
using repdef::setValueState;

namespace {

// Type codes of Variable::getTyp.
constexpr int MoneyType = 'E';
constexpr int DateType = 'D';
constexpr int TextType = 'S';

const QString kIndexCondition = QStringLiteral("index == -1 || ( index >= 0 && index < 5 )");

void splitThree(const QString& param, QString& first, QString& second, QString& third)
{
    QString rest;
    StringHelper::separate(param, QStringLiteral(","), first, rest, false, 0);
    StringHelper::separate(rest, QStringLiteral(","), second, third, false, 0);
}

TVezave* currentComputation(const ProjektIndex& pi)
{
    ZeigeVezave* z = pi.isValid() ? pi.getVezaveberechnungPtr() : nullptr;
    return z ? z->VezaveBerechnung(true) : nullptr;
}

// A tax-context variant of the computation, when it exists.
TVezave* variantOf(TVezave* st, int index)
{
    return st && index >= 0 && index < TVezave::VariantCount && st->MultiVezavePtr[index] ? st->MultiVezavePtr[index] : st;
}

// Money text with the value state of the amount: 0 zero, 2 negative, 1 otherwise.
QString moneyText(RepNode* node, double value, int decimals)
{
    setValueState(node, value == 0.0 ? 0 : value < 0 ? 2 : 1);
    return EuroType::fromDouble(value).getText(decimals, int(EuroType::TextGrouped));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Values of the computations

void RepStrFuncSpGetVezave(RepNode* node, const QString& param)
{
    if (!node || param.isEmpty())
        return;
    const int sub = node->getAction();
    const int offset = sub == 3 ? 0 : sub;
    parseStruct* ps = node->getPS();
    QString name, format, variantText;
    splitThree(param, name, format, variantText);

    int index = -1;
    if (!variantText.isEmpty()) {
        bool ok = false;
        index = variantText.toInt(&ok, 10);
        if (!ok)
            index = -1;
    } else if (ps) {
        index = ps->getVezaveKontext();
    }
    if (index != -1 && (index < 0 || index >= TVezave::VariantCount))
        logAssert(__LINE__, kIndexCondition);

    const int year = QOR::global::GetGlobal()->getVezavejahr_4(0);
    const int textYear = ps ? ps->getVezaveJahr() : year;
    const int target = textYear - offset;
    if (target < 1989 || target > year + 1)
        logAssert(__LINE__, QStringLiteral("( vezaveJahr >= 1989 && vezaveJahr <= ( QOR::global::GetGlobal()->getVezavejahr_4() + 1 ) )"));

    // Every computation is that of the text's own case, also while another case is active.
    const ProjektIndex pi = projektIndexOfRepNode(node);
    TVezave* st = nullptr;
    if (sub == 3) {
        st = rs_getGemerkteVezaveberechnung(pi);
        if (!st)
            st = currentComputation(pi);
    } else if (target == year) {
        st = currentComputation(pi);
    } else if (target == year + 1) {
        TVezave* current = currentComputation(pi);
        st = current ? current->getNeujahr() : nullptr;
    } else {
        TVezaveListe_* list = rs_getTVezaveListe(pi);
        if (!list)
            logAssert(__LINE__, QStringLiteral("stlvj"));
        st = list ? list->getJahr(target) : nullptr;
    }

    if (st && index >= 0 && index < TVezave::VariantCount) {
        if (st->MultiVezavePtr[index])
            st = st->MultiVezavePtr[index];
        else if (index != 0 && (!ps || ps->isFlag(0x400)))
            logAssert(__LINE__, QStringLiteral("st->MultiVezavePtr[index] || ( index == 0 )"));
    }
    if (!st && offset == 0)
        logAssert(__LINE__, QStringLiteral("st || jahrDelta"), QStringLiteral("Steuerzeiger darf höchstens in Vorjahren gleich Null sein"));

    node->clearDest();
    if (!st)
        return;
    Variable* var = st->getVar(name, QString(), false);
    if (!var) {
        if (ps && ps->getErrorString().isCheckError())
            ps->getErrorString().makeError(nullptr, name, QStringLiteral("Steuervariable nicht gefunden (RepStrFuncSpGetVezave)"));
        else
            logAssert(__LINE__, QStringLiteral("var"), QStringLiteral("Steuervariable %1 nicht gefunden (RepStrFuncSpGetVezave)").arg(name));
        return;
    }

    QString dataPath;
    if (ps && ps->getOutputFormat() != RepFormatHtml && QOR::Project::isModiActive(0x10035) &&
        !QorServices::Platform::isOrvikWeb())
        dataPath = rs_mapVezaveVar2DataPath(name, ps);

    if (var->getTyp() == MoneyType) {
        const double value = var->toDouble();
        const int decimals = format.isEmpty() ? 2 : EuroType::calcNachkommastellen(EuroType::fromDouble(value), format);
        node->setDest(moneyText(node, value, decimals));
    } else {
        node->setDest(rs_macroDataText(var->toQString(0, QString()), node->outputFormat()));
        setValueState(node, var->isEmpty() ? 0 : 1);
    }
    if (!dataPath.isEmpty() && !node->getDest().isEmpty())
        node->setDest(QOR::global::rs_addPath(node->getDest(), dataPath, ps));

    const int type = var->getTyp();
    if (!rs_isLogFile() && node->getDest().isEmpty() && type != DateType && type != TextType)
        logAssert(__LINE__,
                  QStringLiteral("rs_isLogFile() || !rn->getDest().isEmpty() || ( var->getTyp() == DATE_TYPE ) || ( "
                                 "var->getTyp() == ZSTRING_TYPE ) || ( var->getTyp() == QSTRING_TYPE )"),
                  QStringLiteral("Steuervariable %1 liefert einen Leerstring! Alternativtext?").arg(var->getName()));
}

// ---------------------------------------------------------------------------------------------
// Refund and wage-tax values

void RepStrFuncSpGetErstattung(RepNode* node, const QString&)
{
    if (!node)
        return;
    node->setDone(false);
    const ProjektIndex pi = projektIndexOfRepNode(node);
    const bool switchedOff =
        rsOptionsGlobal::getInstance()->getOptionData(QStringLiteral("performanceVezaveberechnung"), QStringLiteral("Private")).toInt() != 0;
    TVezave* st = switchedOff ? nullptr : currentComputation(pi);
    node->clearDest();

    // Without a computation (or with it switched off) the phrase is a refund of 0.
    QList<TVezave*> chosen;
    if (st) {
        PersonenList* pl = PN(pi);
        TVezave* joint = st->MultiVezavePtr[0];
        if (joint && pl && pl->isStpflVeranlagung_Abgabe(TVezave::ZV))
            chosen << joint;
        else if (joint && pl && pl->isStpflVeranlagung_Abgabe(TVezave::BV) && st->grunddaten().getBesondereVeranlagungMoeglich() &&
                 st->MultiVezavePtr[3] && st->MultiVezavePtr[4])
            chosen << st->MultiVezavePtr[3] << st->MultiVezavePtr[4];
        else
            chosen << st;
    }
    double total = 0.0;
    for (TVezave* c : chosen)
        if (Variable* v = c->getVar(QStringLiteral("ZahlungErstattungAbschlusszahlung"), QString(), false))
            total += v->toDouble();
    const int flags = EuroType::TextGrouped | EuroType::TextNullAsZero;
    if (total < 0) {
        node->setDest(QStringLiteral("Nachzahlung "));
        node->addDest(EuroType::fromDouble(total * -1).getText(2, flags));
    } else {
        node->setDest(QStringLiteral("Erstattung "));
        node->addDest(EuroType::fromDouble(total).getText(2, flags));
    }
}

void RepStrFuncSpGetFBVezave(RepNode* node, const QString& param)
{
    if (!node || param.isEmpty())
        return;
    node->setDone(false);
    ZeigeLohnvezave* z = QOR::global::getLohnvezaveberechnungPtr_global(false, projektIndexOfRepNode(node));
    LohnvezaveBeide* lohn = z ? z->LohnvezaveBerechnung() : nullptr;
    if (!lohn)
        return;
    QString name, decimalsText;
    StringHelper::separate(param, QStringLiteral(","), name, decimalsText, false, 0);
    Variable* var = lohn->getVar(name, QString(), false);
    if (!var) {
        logAssert(__LINE__, QStringLiteral("var"), QStringLiteral("Variable %1 nicht gefunden").arg(name));
        node->clearDest();
        return;
    }
    node->clearDest();
    if (var->getTyp() == MoneyType) {
        int decimals = 2;
        if (!decimalsText.isEmpty()) {
            bool ok = false;
            decimals = decimalsText.toInt(&ok, 10);
            if (!ok)
                logAssert(__LINE__, QStringLiteral("ok"),
                          QStringLiteral("\n\n $GETFBVEZAVE erwartet als Format ein Zahl. Format %1 ist kein Zahl für "
                                         "Nachkommastellen.\n\n")
                              .arg(decimalsText));
        }
        node->setDest(moneyText(node, var->toDouble(), decimals));
    } else {
        node->setDest(rs_macroDataText(var->toQString(0, QString()), node->outputFormat()));
    }
}

// ---------------------------------------------------------------------------------------------
// Prepayment hint

namespace {

struct Prepayment
{
    EuroType est, kist, solz;
};

void setAmount(TVezave* st, const QString& name, EuroType& amount)
{
    if (Variable* v = st->getVar(name, QString(), false))
        amount.Set(v->toDouble());
}

zDate dueDate(TVezave* st, int quarter)
{
    Variable* v = st->getVar(QStringLiteral("EStVorausberechnung\\Quartal%1VorauszahlungDatum").arg(quarter), QString(), false);
    return v ? v->value().toDate() : zDate::badDate();
}

bool churchTaxShown(TVezave* st)
{
    for (const char* months : {"KiSt\\KIST_Monatszahl[0]", "KiSt\\KIST_Monatszahl[1]"})
        if (Variable* v = st->getVar(QString::fromLatin1(months), QString(), false))
            if (v->value().toInt() > 0)
                return true;
    for (const char* amount : {"KirchgeldLautTabelle", "KIStLautTabelle", "KIStLautTabelleNachPar32d", "GemeinsameKirchenvezave",
                               "GemeinsameEinbehalteneKirchenvezave", "GemeinsameVorauszahlungenKISt"})
        if (Variable* v = st->getVar(QString::fromLatin1(amount), QString(), false))
            if (v->toDouble() != 0.0)
                return true;
    return false;
}

} // namespace

void RepStrFuncSpGetVorauszahlungHint(RepNode* node, const QString&)
{
    if (!node)
        return;
    TVezave* current = currentComputation(projektIndexOfRepNode(node));
    TVezave* st = current ? current->getNeujahr() : nullptr;
    if (!st) {
        logAssert(__LINE__, QStringLiteral("st"));
        return;
    }
    parseStruct* ps = node->getPS();
    if (ps && ps->getVezaveKontext() != -1) {
        const int index = ps->getVezaveKontext();
        if (index < 0 || index >= TVezave::VariantCount)
            logAssert(__LINE__, kIndexCondition);
        else
            st = variantOf(st, index);
    }
    const bool church = churchTaxShown(st);

    const zDate today = DateHelper::today();
    const int f = QOR::global::GetGlobal()->getVezavejahr_4(1);
    int remaining = 1;
    bool special = false;
    if (today < DateHelper::fromDMYtoDate(3, 3, f))
        remaining = 4;
    else if (today < DateHelper::fromDMYtoDate(3, 6, f))
        remaining = 3;
    else if (today < DateHelper::fromDMYtoDate(3, 9, f))
        remaining = 2;
    else if (today < DateHelper::fromDMYtoDate(3, 12, f))
        remaining = 1;
    else
        special = true;

    Prepayment p;
    const QString prefix = QStringLiteral("EStVorausberechnung\\");
    if (special) {
        setAmount(st, prefix + QStringLiteral("BemessungsgrundlageVorauszahlungESt"), p.est);
        setAmount(st, prefix + QStringLiteral("BemessungsgrundlageVorauszahlungKiSt"), p.kist);
        setAmount(st, prefix + QStringLiteral("BemessungsgrundlageVorauszahlungSolz"), p.solz);
    } else {
        const int q = 5 - remaining;
        setAmount(st, prefix + QStringLiteral("Quartal%1VorauszahlungESt").arg(q), p.est);
        setAmount(st, prefix + QStringLiteral("Quartal%1VorauszahlungKiSt").arg(q), p.kist);
        setAmount(st, prefix + QStringLiteral("Quartal%1VorauszahlungSolz").arg(q), p.solz);
    }
    const EuroType sum = p.est + p.kist + p.solz;
    const bool business = QOR::global::GetGlobal()->isBusinessVersion();

    QString t;
    t += QStringLiteral("<p>Es kann sein, dass die Steuervorauszahlungen für $Y(1) angepasst werden. ");
    t += QStringLiteral("Ob Vorauszahlungen festgesetzt werden und die tatsächliche Höhe bestimmt %1 Sachbearbeiter im Finanzamt. ")
             .arg(business ? QStringLiteral("der") : QStringLiteral("Ihr"));
    t += QStringLiteral("Der Betrag wird auf die verbleibenden Quartale des Jahres $Y(1) aufgeteilt.</p>");
    t += QStringLiteral("<p><b>Rechenbeispiel:</b></p>");
    if (!special) {
        const QString date = dueDate(st, 5 - remaining).getString(QStringLiteral("dd.mm.yyyy"));
        t += (business ? QStringLiteral("<p>Wenn der Steuerbescheid vor dem %1 kommt, sind folgende Vorauszahlungen zu erwarten.<br/>")
                       : QStringLiteral("<p>Wenn Sie den Steuerbescheid vor dem %1 erhalten, könnten Sie folgende Vorauszahlungen "
                                        "erwarten.<br/>"))
                 .arg(date);
    } else {
        t += QStringLiteral("<p>Da das Jahr $Y(1) schon %1vorbei ist, kann eine Sondervorauszahlung fällig werden.<br/>")
                 .arg(today <= DateHelper::fromDMYtoDate(31, 12, f) ? QStringLiteral("fast ") : QString());
    }
    t += QStringLiteral("(Falls schon Vorauszahlungen für $Y(1) festgesetzt wurden, sind diese in der Rechnung nicht berücksichtigt.)</p>");
    t += QStringLiteral("<table>");
    t += QStringLiteral("<tr><td style=\"padding-right:10px;padding-top:10px;\"><b>Vorauszahlung für $Y(1)</b></td>");
    t += QStringLiteral("<td style=\"padding-right:10px;padding-top:10px;text-align:right;\"><b>Einkommen&shy;steuer</b></td>");
    if (church)
        t += QStringLiteral("<td style=\"padding-right:10px;padding-top:10px;text-align:right;\"><b>Kirchen&shy;steuer</b></td>");
    t += QStringLiteral("<td style=\"padding-right:20px;padding-top:10px;text-align:right;\"><b>Solidaritäts&shy;zuschlag</b></td>");
    t += QStringLiteral("<td style=\"text-align:right;padding-top:10px;\"><b>Summe</b></td></tr>");

    const int flags = EuroType::TextGrouped | EuroType::TextNullAsZero;
    const QString amountCell = QStringLiteral("<td style=\"text-align:right;padding-right:10px;\"><span style=\"whitespace-nowrap\">%1</span></td>");
    for (int i = 1; i <= remaining; ++i) {
        QString label = QStringLiteral("Sondervorauszahlung");
        if (!special) {
            const zDate due = dueDate(st, i + 4 - remaining);
            label = due.isBad() ? QString() : QStringLiteral("zum %1").arg(due.getString(QStringLiteral("dd.mm.yyyy")));
        }
        t += QStringLiteral("<tr>");
        t += QStringLiteral("<td><span style=\"whitespace-nowrap\">%1</span></td>").arg(label);
        t += amountCell.arg(p.est.getText(2, flags));
        if (church)
            t += amountCell.arg(p.kist.getText(2, flags));
        t += QStringLiteral("<td style=\"text-align:right;padding-right:20px;\"><span style=\"whitespace-nowrap\">%1</span></td>")
                 .arg(p.solz.getText(2, flags));
        t += QStringLiteral("<td style=\"text-align:right;\"><span style=\"whitespace-nowrap\">%1</span></td>").arg(sum.getText(2, flags));
        t += QStringLiteral("</tr>");
    }
    t += QStringLiteral("</table>");
    if (today < DateHelper::fromDMYtoDate(3, 9, f))
        t += QStringLiteral("<p>Kommt der Bescheid später, %1weniger Raten mit höheren Beträgen.</p>")
                 .arg(business ? QStringLiteral("sind es ") : QStringLiteral("zahlen Sie "));
    node->setDest(t);
}

// ---------------------------------------------------------------------------------------------
// Assessment notices

namespace {

// The current notice of the owner the variant selects, in the text's own case; null when the
// case has none.
ElsterBDS* currentNotice(RepNode* node, const QString& variantText)
{
    parseStruct* ps = node->getPS();
    int owner = 0;
    if (!variantText.isEmpty() || ps) {
        int index = 0;
        if (!variantText.isEmpty()) {
            bool ok = false;
            index = variantText.toInt(&ok, 10);
            if (!ok)
                index = 0;
        } else {
            index = ps->getVezaveKontext();
        }
        if (index != -1 && (index < 0 || index >= TVezave::VariantCount))
            logAssert(__LINE__, kIndexCondition);
        owner = index == 2 || index == 4 ? 1 : 0;
    }
    Vezave* v = GetVezavePtrGlobal(projektIndexOfRepNode(node));
    const Losst_* losst = v ? v->Losst() : nullptr;
    const ElsterBDSListe_* list = losst ? losst->getListe(owner) : nullptr;
    if (!list || !list->GetListe() || list->GetListe()->isEmpty())
        return nullptr;
    ElsterBDS* bds = list->GetAktuellerBescheid();
    if (!bds)
        logAssert(__LINE__, QStringLiteral("bds != nullptr"));
    return bds;
}

QString explanationSeparator(RepNode* node, const QString& soFar)
{
    switch (node->getPS()->getOutputFormat()) {
    case RepFormatHtml:
        return QStringLiteral("<br>");
    case RepFormatRtf:
        return soFar.simplified().endsWith(QLatin1Char('.')) ? QStringLiteral("}\\tablerow{\\tab ") : QStringLiteral("\\line ");
    case RepFormatPlain:
        return QStringLiteral("\n");
    default:
        logAssert(__LINE__, QStringLiteral("unbekanntes Format"));
        return QString();
    }
}

} // namespace

void RepStrFuncSpGetBescheid(RepNode* node, const QString& param)
{
    if (!node)
        return;
    parseStruct* ps = node->getPS();
    const int format = node->outputFormat();
    switch (node->getAction()) {
    case 0: {
        if (param.isEmpty())
            return;
        QString name, fmt, variant;
        splitThree(param, name, fmt, variant);
        node->clearDest();
        ElsterBDS* bds = currentNotice(node, variant);
        if (!bds)
            return;
        QString first, second;
        StringHelper::separate(name, QStringLiteral("."), first, second, false, 0);
        if (!second.isEmpty()) {
            if (ps && ps->getErrorString().isCheckError())
                ps->getErrorString().makeError(nullptr, second, QStringLiteral("Bescheidvariable nicht gefunden (RepStrFuncSpGetBescheid)"));
            else
                logAssert(__LINE__, QStringLiteral("Bescheidvariable %1 nicht gefunden (RepStrFuncSpGetBescheid)").arg(second));
            node->setDest(QStringLiteral("0"));
            return;
        }
        const ElsterAPI::VezavebescheidRecord r = bds->getRecord(name);
        if (r.isEmpty()) {
            node->setDest(QStringLiteral("0"));
            return;
        }
        QString text;
        if (fmt.toLower() == QLatin1String("wert")) {
            text = bds->getRecordValueString(name);
        } else {
            text = bds->getRecordValueStringDecorated(name);
            if (fmt.toLower() == QLatin1String("datum") && r.getValue().type() != QVariant::Date)
                logAssert(__LINE__, QStringLiteral("getBescheid - Bescheidnummer %1 - Wert \"%2\" passt nicht zum Format \"%3\"")
                                        .arg(r.getNummer(), r.toString(), QLatin1String(QVariant::typeToName(r.getValue().type()))));
        }
        // Notice values come from outside: text of the output format, never macros.
        node->setDest(rs_macroDataText(text, format));
        setValueState(node, 1);
        break;
    }
    case 1: {
        if (param.isEmpty())
            return;
        static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9]"));
        static const QRegularExpression zeros(QStringLiteral("^0+"));
        QString t = param;
        node->setDest(t.remove(other).remove(zeros));
        break;
    }
    case 2: {
        QString a, b, variant;
        splitThree(param, a, b, variant);
        node->clearDest();
        ElsterBDS* bds = currentNotice(node, variant);
        if (!bds)
            return;
        const QStringList texts = bds->getErlaeuterungen();
        QString t;
        for (int i = 0; i < texts.size(); ++i) {
            t += rs_macroDataText(texts.at(i), format);
            if (i + 1 < texts.size() && ps)
                t += explanationSeparator(node, t);
        }
        node->setDest(t);
        break;
    }
    default:
        break;
    }
}
