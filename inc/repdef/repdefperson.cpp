// Person data of RepStrFuncPerson: owner names, tax and identification numbers, filing times,
// federal state, icons, e-TIN and the folders of the sample letters.
#include "repdefinternal.h"
#include "repdefsp.h"
#include "kcore20/data/aa0001_.h"
#include "kcore20/data/aa_.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/data/cfzgverwaltung.h"
#include "kcore20/text/datehelper.h"
#include "kcore20/program/mandantglobal.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/program/project.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/text/stringhelper.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/data/vezave.h"
#include "kgui20/documents/helpmbriefe.h"
#include "kgui20/dataview/zwindialog.h"
#include "kreli20/zeigevezave.h"
#include "qorservices512/besitzer.h"
#include <QDir>

using repdef::CaseContext;
using repdef::logAssert;

namespace {

// The owner of the text's context (dialog, else data element); 0 without either.
int contextOwner(RepNode* node)
{
    // The dialog decides as soon as there is one, even if its owner is 0; the data element is then
    // not asked. Callers must handle 0 themselves.
    parseStruct* ps = node->getPS();
    if (ps && ps->getDialog())
        return ps->getDialog()->getOwner();
    if (ps && ps->getDBPtr())
        return QorServices::Besitzer::getBesitzer(ps->getDBPtr());
    return 0;
}

// Expands macros against the given case instead of the active one. The context owns its parse
// structure and get() only lends it, so it must live until the expansion has returned.
QString expandIn(const QString& text, const ProjektIndex& pi)
{
    CaseContext ctx(pi);
    return rs_replaceMacroText(text, ctx.get());
}

// Evaluates a parser expression in the given case and returns it as a number. A result that is
// empty or not a number counts as 0, which callers cannot tell from a real 0.
int evalIn(const QString& expression, const ProjektIndex& pi)
{
    CaseContext ctx(pi);
    QString result;
    rs_execute(expression, result, ctx.get());
    return result.toInt();
}

// Parameter "index,modifier,format", where index 0 is the taxpayer and 1 the partner. The result
// is mostly macro text still to be expanded, not the name itself: "1" gives "$PERSON(1)", while
// "1,sn,(%1)" gives "(Partner)".
QString ownerName(RepNode* node, const ProjektIndex& pi, const QString& param)
{
    QString indexText, rest, modifier, format;
    StringHelper::separate(param, QStringLiteral(","), indexText, rest, false, 0);
    StringHelper::separate(rest, QStringLiteral(","), modifier, format, false, 0);
    if (indexText != QLatin1String("0") && indexText != QLatin1String("1"))
        logAssert(__LINE__, QStringLiteral("indexStr == \"0\" || indexStr == \"1\""), QStringLiteral("nur Index 0 oder 1 möglich"));
    // A wrong index is logged but does not stop the call: a text that is not a number reads as 0
    // and means the taxpayer, and a number other than 0 means the partner.
    const bool taxpayer = indexText.toInt() == 0;
    if (modifier.isEmpty())
        modifier = QStringLiteral("p");
    QString result;
    // Names are given only when the case's own setting asks for both to be entered. Otherwise the
    // result stays empty and no format is applied, so no lone brackets or labels appear.
    if (evalIn(QStringLiteral("getPN(getBeideEintragen)"), pi) != 0) {
        if (modifier == QLatin1String("n") || modifier == QLatin1String("e"))
            result = taxpayer ? QStringLiteral("$VEZAVEPFLICHTIGER") : QStringLiteral("$EHEPARTNER");
        else if (modifier == QLatin1String("sn"))
            result = taxpayer ? QStringLiteral("Stpfl.") : QStringLiteral("Partner");
        else if (modifier == QLatin1String("p"))
            result = QStringLiteral("$PERSON(") + (taxpayer ? QStringLiteral("0") : QStringLiteral("1")) + QLatin1Char(')');
        else
            logAssert(__LINE__, QStringLiteral("false"), QStringLiteral("unbekannter Modifyer: %1").arg(modifier));
    }
    node->clearDest();
    if (result.isEmpty())
        return QString();
    return format.isEmpty() ? result : format.arg(result);
}

// Finds the tax number for the owner of the context. The joint number is taken first, and the one
// of the second person replaces it only under further conditions. If neither is marked as valid, a
// fixed text says so.
QString taxNumber(RepNode* node, const ProjektIndex& pi)
{
    // Without an owner the lookup goes on as for owner 1, so the text still gets the joint number
    // if there is one.
    int owner = contextOwner(node);
    if (owner == 0) {
        logAssert(__LINE__, QStringLiteral("nullptr"), QStringLiteral("Kontext fehlt MannFrau bezug"));
        owner = 1;
    }
    Vezave* v = GetVezavePtrGlobal(pi);
    const DatenBase* ad = v ? v->GetDB(QStringLiteral("Ad_[M]\\Ad0031_"), true, false, true) : nullptr;
    // Gives null when the data element or the variable is missing, so the checks below need only
    // one test for both cases.
    auto var = [ad](const char* name) { return ad ? ad->vars().find(QLatin1String(name)) : nullptr; };
    QString dest;
    if (const Variable* b = var("ad31_VezavenummerOk.Beide"))
        if (b->value().toInt() != 0)
            dest = expandIn(QStringLiteral("$GET(Ad_[M]\\Ad0031_\\ad31_Vezavenummer.Beide)"), pi);
    const Variable* gatte = var("ad31_hatAngabenGatte");
    const Variable* frau = var("ad31_VezavenummerOk.Frau");
    // Owner 2 gets an own number only if the spouse's details are filled in and that number is
    // marked as valid; otherwise the joint number found above stays.
    if (owner == 2 && gatte && !gatte->isEmpty() && frau && frau->value().toInt() != 0)
        dest = expandIn(QStringLiteral("$GET(Ad_[M]\\Ad0031_\\ad31_Vezavenummer.Frau)"), pi);
    return dest.isEmpty() ? QStringLiteral("nicht vorhanden") : dest;
}

QString identificationNumber(RepNode* node, const ProjektIndex& pi)
{
    const int owner = contextOwner(node);
    if (owner == 0)
        logAssert(__LINE__, QStringLiteral("nullptr"), QStringLiteral("Kontext ohne MannFrau bezug"));
    // Owner 2 reads from Aa0006; every other owner, including the logged case 0, reads from
    // Aa0001.
    const QString dest = expandIn(owner == 2 ? QStringLiteral("$GET(Aa_[M]\\Aa0006_\\aa6_IdentifikationsnummerString)")
                                             : QStringLiteral("$GET(Aa_[M]\\Aa0001_\\aa1_IdentifikationsnummerString)"),
                                  pi);
    return dest.isEmpty() ? QStringLiteral("nicht vorhanden") : dest;
}

// Writes date and time of the last print or transmission straight into the node. The parameter is
// "kind,owner,DATE": kind 1 is printed, 2 sent and 3 either, and DATE drops the time. "2,F,DATE"
// asks for the day of the second person's last transmission. Without a parameter it is kind 3 with
// the default owner of the case.
void lastPrintTimestamp(RepNode* node, const ProjektIndex& pi, const QString& param)
{
    if (!QOR::Project::isModiActive(0x10035 | 0x100 | 0x80 | 0x8 | 0x200)) {
        node->clearDest();
        return;
    }
    int kind = 3;
    PersonenList* pl = PN(pi);
    QorServices::BesitzerType owner = pl ? pl->getDefaultAbgabeBesitzer(pi, 0) : QorServices::BesitzerType(1);
    bool withTime = true;
    const QStringList parts = param.split(QLatin1Char(','), Qt::SkipEmptyParts, Qt::CaseSensitive);
    if (!parts.isEmpty()) {
        kind = parts.at(0).toInt();
        if (kind == 0)
            logAssert(__LINE__, QStringLiteral("sel"));
    }
    if (parts.size() > 1)
        owner = QorServices::Besitzer::fromString(parts.at(1).left(1), owner);
    if (parts.size() > 2 && parts.at(2) == QLatin1String("DATE"))
        withTime = false;
    // Outside these program modes the owner is always 3, whatever the parameter or the person list
    // said. The line must therefore stay behind both.
    if (!QOR::Project::isModiActive(0x10035))
        owner = QorServices::BesitzerType(3);

    using D = qorAbgabeDaten;
    QList<D::Vorgangstyp> kinds;
    QString none;
    switch (kind) {
    case 1: kinds = {D::Vorgangstyp(2)}; none = QStringLiteral("noch nicht gedruckt"); break;
    case 2: kinds = {D::Vorgangstyp(1), D::Vorgangstyp(8)}; none = QStringLiteral("noch nicht gesendet"); break;
    case 3:
        kinds = {D::Vorgangstyp(1), D::Vorgangstyp(8), D::Vorgangstyp(2)};
        none = QStringLiteral("noch nicht gedruckt oder gesendet");
        break;
    // An unknown kind, including the 0 logged above, leaves the destination untouched.
    default: return;
    }
    // The "not yet" text goes in first and is replaced only when the filing has both a valid date
    // and a valid time, so an empty filing needs no check of its own.
    node->setDest(none);
    // The filings of the text's own case.
    const D last = AbgabeContainer(pi).getLastAbgabe(kinds, owner);
    const zDateTime at = last.getZeitpunkt();
    if (!at.date().isBad() && at.time() != zTime::badTime()) {
        const QString date = DateHelper::getString(at.date().toQDate(), QString());
        node->setDest(withTime ? QStringLiteral("%1 %2").arg(date, at.time().getString(QString())) : date);
    }
}

// Chooses an icon name from the person asked for and the case's combination of genders. The
// parameter is "word,prefix"; an unknown word means the first person, and the comparison is
// case-sensitive.
QString personIconName(const ProjektIndex& pi, const QString& param)
{
    QString word, prefix;
    StringHelper::separate(param, QStringLiteral(","), word, prefix, false, 0);
    word = word.simplified();
    prefix = prefix.simplified();
    int owner = 1;
    if (word == QLatin1String("FRAU") || word == QLatin1String("F") || word == QLatin1String("2"))
        owner = 2;
    else if (QStringList{"MANNFRAU", "BEIDE", "B", "MF", "3"}.contains(word))
        owner = 3;
    const int g = evalIn(QStringLiteral("getPN(getGeschlechterKombination)"), pi);
    static const char* const icons[3][3] = {{"MANN", "FRAU2", "MANN"}, {"MANN2", "FRAU", "FRAU"}, {"MANNMANN", "FRAUFRAU", "MANNFRAU"}};
    // The row is the person (first, second, both) and the column the combination, where values
    // other than 1 and 2 share the last column. "FRAU" with combination 1 is row 1, column 0,
    // hence "MANN2"; with combination 2 it is "FRAU".
    const int column = g == 1 ? 0 : g == 2 ? 1 : 2;
    // The prefix is the text's own: icon names never carry data.
    return prefix + QLatin1String(icons[owner - 1][column]);
}

// Reads the e-TIN of person 0 or 1. The result is empty outside the listed program modes, for
// other indexes, and when the person, the case data or the variable is missing.
QString eTin(const ProjektIndex& pi, const QString& param)
{
    if (!QOR::Project::isModiActive(0x10C37))
        return QString();
    const int index = param.toInt();
    PersonenList* pl = PN(pi);
    Vezave* v = GetVezavePtrGlobal(pi);
    // The order of the tests protects the later ones: the index is checked before getPerson, and
    // each pointer before it is used.
    if ((index != 0 && index != 1) || !pl || !pl->getPerson(index) || !v || !v->Aa())
        return QString();
    const Variable* var = v->Aa()->getVar(QStringLiteral("aa_Abgabe_ETin[%1]").arg(index), QString(), false);
    return var ? var->toQString(0, QString()) : QString();
}

// Header icon for "M", the first person, or "F", the second. The numbered icons stand for the less
// common case: a first person addressed as "Frau", or a second one in a same-sex marriage whose
// first person is not. Without the data element the plain icons are used, and other parameters
// give an empty name.
QString personIcon(const ProjektIndex& pi, const QString& param)
{
    Vezave* v = GetVezavePtrGlobal(pi);
    const Aa0001_* aa = v ? typedAa0001Lookup(v, QStringLiteral("Aa_[M]\\Aa0001_"), true, false, true, false) : nullptr;
    if (param == QLatin1String("M"))
        return aa && aa->getAnrede() == QLatin1String("Frau") ? QStringLiteral("ICON_HEADERFRAU2") : QStringLiteral("ICON_HEADERMANN");
    if (param == QLatin1String("F"))
        return aa && aa->isGleichGeschlechtlicheEhe() && aa->getAnrede() != QLatin1String("Frau") ? QStringLiteral("ICON_HEADERMANN2")
                                                                                                 : QStringLiteral("ICON_HEADERFRAU");
    return QString();
}

// Returns the folder of the letters, or for sub-id 3 that of the templates, with a separator at
// the end so that a file name can be appended directly.
QString letterFolder(int sub)
{
    QString clientFolder, ownTemplates;
    // In client mode the client's folder and a default folder for own templates come from the
    // client settings. Otherwise both stay empty at first.
    const bool clients = rs_getConstTellumarParameterPtr()->getProgramType() == 11 || rs_getConstTellumarParameterPtr()->isMVMode();
    const MandantGlobal* m = GetMandantGlobal(1);
    if (clients) {
        clientFolder = m->GetMandantDir().isEmpty() ? m->GetMandantenDir() : m->GetMandantenDir() + QLatin1Char('\\') + m->GetMandantDir();
        ownTemplates = m->GetMandantenDir() + QDir::separator() + QStringLiteral("Eigene Musterschreiben");
    }
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    const QVariant own = o->getOptionData(QStringLiteral("MusterbriefeEigenesVorlagendir"), QString());
    const QVariant dir = o->getOptionData(QStringLiteral("MusterbriefeVorlagendir"), QString());
    // The user's own template folder replaces the default only when the first option is filled and
    // the second exists. If the second is empty, client mode returns to its default folder, and
    // otherwise the path stays empty.
    if (own.isValid() && !own.toString().isEmpty() && dir.isValid()) {
        ownTemplates = dir.toString();
        if (ownTemplates.isEmpty() && clients)
            ownTemplates = m->GetMandantenDir() + QDir::separator() + QStringLiteral("Eigene Musterschreiben");
    }
    QString letters, templates;
    QOR::HelpMBriefe::getMusterbriefDirectory(letters, templates, false, clientFolder, ownTemplates);
    return (sub == 3 ? templates : letters) + QDir::separator();
}

} // namespace

// Serves one sub-id and reports whether it is known. True does not promise a text: the destination
// may be empty or, as in lastPrintTimestamp, unchanged. Values that are data pass through
// rs_macroDataText with the node's format, whereas macro text and icon names are set as they are.
bool repdefPersonData(RepNode* node, const ProjektIndex& pi, int sub, const QString& param)
{
    const int format = node->outputFormat();
    switch (sub) {
    case 100:
        node->setDone(false);
        node->setDest(ownerName(node, pi, param));
        return true;
    case 20: {
        // Starts as the parameter itself, so that without a parse context the plain letter is used
        // as it stands.
        QString value = param;
        if (parseStruct* ps = node->getPS())
            rs_execute(param, value, ps);
        // Only the first letter counts: F is 2, B is 3, and anything else, including an empty
        // value, is 1.
        const int owner = value.startsWith(QLatin1Char('F')) ? 2 : value.startsWith(QLatin1Char('B')) ? 3 : 1;
        node->setDest(QString::number(getVezaveKontext(pi, owner)));
        node->setDone(false);
        return true;
    }
    case 21:
        node->setDest(CFzgVerwaltung::getKmPauschale(1, 1).getText(2, 0));
        node->setDone(false);
        return true;
    case 22:
        node->clearDest();
        node->setDest(taxNumber(node, pi));
        return true;
    case 23:
        node->clearDest();
        node->setDest(identificationNumber(node, pi));
        return true;
    case 25:
        lastPrintTimestamp(node, pi, param);
        return true;
    case 27: {
        CaseContext ctx(pi);
        node->setDest(rs_replaceMacroText(QStringLiteral("$VAL(getBundesland(%1))").arg(param), ctx.get()));
        return true;
    }
    case 28:
        node->setDest(personIconName(pi, param));
        return true;
    case 78:
        node->clearDest();
        node->setDest(rs_macroDataText(eTin(pi, param), format));
        return true;
    case 80:
        node->clearDest();
        node->setDest(personIcon(pi, param));
        return true;
    case 3:
    case 6:
        node->setDest(rs_macroDataText(letterFolder(sub), format));
        return true;
    default:
        return false;
    }
}
