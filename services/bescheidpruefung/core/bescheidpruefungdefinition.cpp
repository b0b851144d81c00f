/*
 * Turns the XML check definition into check lines by evaluating its conditions and reading amounts
 * from one notice data element. Conditions and macro texts are evaluated in m_ctx, and items are
 * looked up in m_index; both stay empty until createContext has run. After that, walk goes through
 * the root's children in document order and hands them to mainTitleGroup, titleGroup or line.
 * getLineValues decides whether a definition line applies and supplies its values, then line
 * decides from the pass where it appears. Results of condition groups collect in m_groups and
 * outlive a walk, so a group must be read before an element that names it.
 */
#include "bescheidpruefungdefinition.h"
#include "bescheidpruefungwizarddata.h"
#include "kcore20/resources/readxmldocument.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/casefile/projektindex.h"
#include "kgui20/dataview/rsxmldocument.h"
#include "qorplatformapi512/rslog.h"
#include <QDomDocument>
#include <QTextStream>

namespace QOR {

namespace {
const QString kCondition = QStringLiteral("condition");
const QString kLine = QStringLiteral("line");
const QString kText = QStringLiteral("text");

// Renders the element with its children as indented XML, so that a log message shows which
// definition entry is meant.
QString serialised(const QDomElement& e)
{
    QString out;
    QTextStream s(&out);
    e.save(s, 2);
    return out;
}
} // namespace

BescheidpruefungDefinitionReader::BescheidpruefungDefinitionReader(Caller caller) : m_caller(caller) {}

// The variable stack set up in createContext is torn down while the parseStruct still exists;
// m_ctx is null if no context was ever created.
BescheidpruefungDefinitionReader::~BescheidpruefungDefinitionReader()
{
    if (m_ctx)
        m_ctx->killVarStack();
}

void BescheidpruefungDefinitionReader::log(const char* method, const QString& text) const
{
    const bool core = m_caller == Core;
    const QString cls = core ? QStringLiteral("BescheidpruefungCore") : QStringLiteral("BescheidpruefungPruefwidget");
    const char* file = core ? "services/bescheidpruefung/core/bescheidpruefungcore" : "services\\bescheidpruefung\\steps\\bescheidpruefungpruefwidget";
    qor_logAssert(file, 0, QStringLiteral("%1::%2: %3").arg(cls, QString::fromLatin1(method), text));
}

QDomElement BescheidpruefungDefinitionReader::loadDefinition(QDomDocument& doc) const
{
    // The caller's document is replaced before reading, so its earlier content is gone even when
    // the read fails.
    doc = QDomDocument(QStringLiteral("vezavebescheidpruefung"));
    const bool ok = m_caller == Core ? global::readXmlDocument(doc, QStringLiteral("vezavebescheidpruefung"))
                                     : rsXmlDocument::readXml(doc, QStringLiteral("VEZAVEBESCHEIDPRUEFUNG"));
    if (!ok)
        return QDomElement();
    const QDomNodeList roots = doc.elementsByTagName(QStringLiteral("vezavebescheidpruefung"));
    return roots.isEmpty() ? QDomElement() : roots.at(0).toElement();
}

// Fills m_index anew from the element, so switching to another element needs another call. The
// element is kept as a plain pointer and never deleted here; with null the index is empty and each
// lookup yields a null item.
void BescheidpruefungDefinitionReader::createContext(Bds003_* element, QorServices::BesitzerType owner)
{
    if (m_ctx)
        m_ctx->killVarStack();
    m_element = element;
    m_index = element ? element->postenIndex() : QHash<QString, BescheidPosten>();
    m_ctx.reset(new parseStruct(QString(), element, nullptr, 2, QString()));
    // The context stays 0 unless the active project's person list reports the value 4; then it is
    // 3 for BesitzerStpfl and 4 for any other owner.
    int kontext = 0;
    PersonenList* pn = PN(ProjektIndex::activeIndex());
    if (pn && pn->getAbgabeVeranlagungsart() == 4)
        kontext = owner == QorServices::BesitzerStpfl ? 3 : 4;
    m_ctx->setVezaveKontext(kontext);
    m_ctx->initVarStack();
    // Set after initVarStack, so that conditions and macro texts can query the owner as "1" for
    // BesitzerEhegatte and "0" otherwise.
    m_ctx->setVar(QStringLiteral("Mann0_Frau1"), owner == QorServices::BesitzerEhegatte ? QStringLiteral("1") : QStringLiteral("0"), false);
}

// An unknown name gives a default-constructed item, which callers detect with isNull.
BescheidPosten BescheidpruefungDefinitionReader::posten(const QString& name) const { return m_index.value(name); }

QString BescheidpruefungDefinitionReader::amount(const EuroType& e) { return e.getText(2, 12); }

int BescheidpruefungDefinitionReader::pruefErgebnis(int status)
{
    return status == 3 ? BescheidpruefungLine::Einspruch : status == 2 ? BescheidpruefungLine::Geprueft : BescheidpruefungLine::Ungeprueft;
}

// The direct "condition" children are joined by OR: "0" followed by "1" sets result to true. The
// return value is separate and tells whether each expression gave 0 or 1, so "1" followed by "2"
// sets result to true but returns false. The loop does not stop at the first hit, so later
// malformed conditions are still logged.
bool BescheidpruefungDefinitionReader::readAndCheckCondition(const QDomElement& e, bool& result)
{
    result = false;
    bool valid = true;
    bool any = false;
    for (QDomElement c = e.firstChildElement(kCondition); !c.isNull(); c = c.nextSiblingElement(kCondition)) {
        any = true;
        const QString text = c.text();
        // A blank condition counts as met and is not passed to the parser.
        if (text.simplified().isEmpty()) {
            result = true;
            continue;
        }
        bool ok = false;
        const int value = global::rs_executeStr(text, m_ctx.get()).toInt(&ok, 10);
        if (ok && value == 1) {
            result = true;
        } else if (!ok || value != 0) {
            log("readAndCheckCondition", QStringLiteral("Falsche Parser-condition '%1'.").arg(text));
            valid = false;
        }
    }
    // An element without conditions applies unconditionally.
    if (!any)
        result = true;
    return valid;
}

// Without a "group" attribute the element applies. For an undefined group result stays true and
// only the return value is false, so callers have to test both, as getLineValues does.
bool BescheidpruefungDefinitionReader::readAndCheckConditionGroup(const QDomElement& e, bool& result)
{
    result = true;
    const QString name = e.attribute(QStringLiteral("group"));
    if (name.isEmpty())
        return true;
    auto it = m_groups.constFind(name);
    if (it == m_groups.constEnd()) {
        log("readAndCheckConditionGroup", QStringLiteral("Gruppe %1 nicht definiert").arg(name));
        return false;
    }
    result = it.value();
    return true;
}

void BescheidpruefungDefinitionReader::readConditionGroups(const QDomElement& e)
{
    if (e.tagName() != QLatin1String("conditiongroup"))
        return;
    const QString name = e.attribute(QStringLiteral("name"));
    if (name.isEmpty()) {
        log("readConditionGroups", QStringLiteral("keine name-Angabe enthalten"));
        return;
    }
    // The first definition of a name wins. As m_groups is not emptied here, reading the same
    // definition again keeps the old value and logs a message; whoever wants fresh results clears
    // groups() first.
    if (m_groups.contains(name)) {
        log("readConditionGroups", QStringLiteral("Es existiert bereits eine Gruppe mit dem Namen %1").arg(name));
        return;
    }
    // A group can depend on another through its own "group" attribute and holds only if both hold.
    // If that parent is not defined yet, this group is not registered either, so parents must come
    // first.
    bool parent = true;
    if (!readAndCheckConditionGroup(e, parent))
        return;
    bool own = false;
    readAndCheckCondition(e, own);
    m_groups.insert(name, parent && own);
}

bool BescheidpruefungDefinitionReader::readTextElem(const QDomElement& e, const QString& tag, QString& text, bool expand)
{
    text.clear();
    bool found = false;
    for (QDomElement c = e.firstChildElement(tag); !c.isNull(); c = c.nextSiblingElement(tag)) {
        // The first element supplies the text; a second one is logged once and ends the search.
        if (found) {
            log("readTextElem", QStringLiteral("mehr als ein %1-Element enthalten").arg(tag));
            break;
        }
        found = true;
        text = expand ? rs_replaceMacroText(c.text(), m_ctx.get()) : c.text();
    }
    return found;
}

// Keine also serves as the sign that an item needs no check: getLineValues derives relevant from
// it.
int BescheidpruefungDefinitionReader::richtung(int klasse)
{
    if (klasse == 1 || klasse == 3)
        return BescheidpruefungLine::ZuGunsten;
    if (klasse == 2 || klasse == 4)
        return BescheidpruefungLine::ZuUngunsten;
    return BescheidpruefungLine::Keine;
}

// False means that no line is to be made. The group and the conditions are tested before "var", so
// an entry that does not apply causes no message about its variable.
bool BescheidpruefungDefinitionReader::getLineValues(const QDomElement& e, LineValues& v)
{
    v = LineValues();
    const QString var = e.attribute(QStringLiteral("var"));
    v.varname = var;
    bool group = true, cond = true;
    if (!readAndCheckConditionGroup(e, group) || !group)
        return false;
    readAndCheckCondition(e, cond);
    if (!cond)
        return false;
    if (var.isEmpty()) {
        log("getLineValues", QStringLiteral("keine var-Angabe enthalten:\n%1").arg(serialised(e)));
        return false;
    }
    if (!m_element) {
        log("getLineValues", QStringLiteral("kein Bds003 vorhanden"));
        return false;
    }
    BescheidPosten found;
    // Alternatives are tried from left to right. For "A|B" with A known but not present, B is
    // taken and v.varname becomes "B", which later lookups rely on. A name missing from the index
    // ends the search at once, even if a later alternative is present.
    for (const QString& alt : var.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const BescheidPosten p = posten(alt);
        if (p.isNull()) {
            log("getLineValues", QStringLiteral("var %1 nicht vorhanden").arg(m_caller == Core ? alt : var));
            return false;
        }
        if (!p.isVorhanden())
            continue;
        found = p;
        v.varname = alt;
        break;
    }
    if (found.isNull())
        return false;
    // Text items have no difference or direction. They keep relevant at false, so line never
    // treats them as check lines.
    if (found.isText()) {
        v.finanzamt = found.bescheid().getText();
        v.programm = found.programm().getText();
        v.programmBeiAbgabe = found.orgwert().getText();
    } else {
        // An empty value stays an empty string and is not shown as "0". Integer items leave
        // differenz, status and gelesen at their defaults.
        if (found.isInt()) {
            v.finanzamt = found.bescheid().isEmpty() ? QString() : QString::number(found.bescheid().toInt());
            v.programm = found.programm().isEmpty() ? QString() : QString::number(found.programm().toInt());
            v.programmBeiAbgabe = found.orgwert().isEmpty() ? QString() : QString::number(found.orgwert().toInt());
            v.keineAuswirkung = found.relevanz().toInt() == 0;
        } else {
            v.finanzamt = amount(found.bescheid().toEuro());
            v.programm = amount(found.programm().toEuro());
            v.programmBeiAbgabe = amount(found.orgwert().toEuro());
            v.differenz = amount(found.differenz());
            v.status = found.status();
            v.gelesen = found.isGelesen();
            // A missing relevance counts like zero cents: the item has no effect and is not
            // offered for checking, whatever its class.
            v.keineAuswirkung = found.relevanz().isEmpty() || found.relevanz().toEuro().getCent() == 0;
        }
        v.differenzTyp = richtung(found.klasse());
        v.relevant = v.differenzTyp != BescheidpruefungLine::Keine;
    }
    readTextElem(e, kText, v.label, true);
    return true;
}

// A missing variable, data element or item is logged, yet the title is still made with empty
// amounts. Only an unmet condition or a known item that is not present gives false.
bool BescheidpruefungDefinitionReader::createTitle(const QDomElement& e, BescheidpruefungLine& line)
{
    bool cond = true;
    readAndCheckCondition(e, cond);
    if (!cond)
        return false;
    const QString var = e.attribute(QStringLiteral("var"));
    if (var.isEmpty())
        log("createTitle", QStringLiteral("keine var-Angabe enthalten"));
    QString finanzamt, programm, differenz, label;
    int typ = BescheidpruefungLine::Ohne;
    if (!m_element) {
        log("createTitle", QStringLiteral("kein Bds003 vorhanden"));
    } else if (posten(var).isNull()) {
        log("createTitle", QStringLiteral("var %1 nicht vorhanden").arg(var));
    } else {
        const BescheidPosten p = posten(var);
        if (!p.isVorhanden())
            return false;
        finanzamt = amount(p.bescheid().toEuro());
        // Without a program value the whole notice amount counts as the difference, and typ stays
        // Ohne.
        if (e.attribute(QStringLiteral("withoutProgram")).toLower() == QLatin1String("true")) {
            programm = QStringLiteral("-");
            differenz = finanzamt;
        } else {
            programm = amount(p.programm().toEuro());
            differenz = amount(p.differenz());
            if (e.attribute(QStringLiteral("withoutIcon")).toLower() != QLatin1String("true"))
                typ = richtung(p.klasse());
        }
    }
    readTextElem(e, kText, label, true);
    line = BescheidpruefungLine();
    line.setTitle(var, label.simplified(), finanzamt, programm, differenz, typ);
    return true;
}

// Compares the current program value with the one at filing in the item's own type, amounts by
// their cents. The read mark is optional and is false for a null item.
bool BescheidpruefungDefinitionReader::isGeaendert(const BescheidPosten& p, bool* gelesen) const
{
    if (gelesen)
        *gelesen = false;
    if (p.isNull())
        return false;
    if (gelesen)
        *gelesen = p.isGelesen();
    if (p.isText())
        return p.programm().getText() != p.orgwert().getText();
    if (p.isInt())
        return p.programm().toInt() != p.orgwert().toInt();
    return p.programm().toEuro().getCent() != p.orgwert().toEuro().getCent();
}

// Both lists grow together, so entry i of changedVariablen matches entry i of changed, provided
// the caller passed an empty vector to walk.
void BescheidpruefungDefinitionReader::addChanged(const LineValues& v, QVector<BescheidpruefungLine>& changed)
{
    m_changedVars.append(qMakePair(v.varname, v.label));
    BescheidpruefungLine l;
    l.setChangedVariable(v.label, v.finanzamt, v.programmBeiAbgabe, v.programm);
    changed.append(l);
}

bool BescheidpruefungDefinitionReader::line(const QDomElement& e, int pass, const QString* groupTitle, bool* titleDone,
                                            QVector<BescheidpruefungLine>& lines, QVector<BescheidpruefungLine>& changed)
{
    LineValues v;
    if (!getLineValues(e, v))
        return false;
    // A check line needs a direction, an effect on the result and a reader not in plain mode.
    // Everything else shows up as an ordinary line, and only in the pass Alles.
    const bool check = v.relevant && !v.keineAuswirkung && !m_plain;
    BescheidpruefungLine l;
    bool add = false;
    bool gelesen = false;
    const bool geaendert = isGeaendert(posten(v.varname), &gelesen);
    if (!check) {
        if (pass == Alles) {
            add = true;
            if (groupTitle)
                l.setGroupLine(v.label, v.finanzamt, v.programm, v.differenz);
            else if (e.attribute(QStringLiteral("style")) == QLatin1String("title"))
                l.setTitle(v.varname, v.label, v.finanzamt, v.programm, v.differenz, BescheidpruefungLine::Ohne);
            else
                l.setLine(v.label, v.finanzamt, v.programm, v.differenz);
        }
        // On an ordinary line a change is recorded only if the item carries the read mark; on a
        // check line the mark does not matter. Either way it is recorded even when this pass does
        // not show the line.
        if (geaendert && gelesen)
            addChanged(v, changed);
    } else {
        // An unread check line appears under Relevant, Ungeprueft and Alles, a read one under
        // Relevant, Geprueft and Alles. The read mark decides this, not the result taken from
        // status.
        add = pass == Relevant || pass == Alles || (pass == Ungeprueft && !v.gelesen) || (pass == Geprueft && v.gelesen);
        if (add) {
            const int ergebnis = pruefErgebnis(v.status);
            if (groupTitle)
                l.setGroupCheckLine(v.varname, v.label, v.finanzamt, v.programm, v.differenz, v.differenzTyp, ergebnis, v.gelesen);
            else
                l.setCheckLine(v.varname, v.label, v.finanzamt, v.programm, v.differenz, v.differenzTyp, ergebnis, v.gelesen);
            if (m_texte)
                l.setInhalt(m_texte(v.varname, v.label));
        }
        if (geaendert)
            addChanged(v, changed);
    }
    if (!add)
        return false;
    // The group title is held back until the first member is added, so a group with no line in
    // this pass leaves no bare heading. The flag is shared by the group's members.
    if (groupTitle && titleDone && !*titleDone) {
        BescheidpruefungLine t;
        t.setGroupTitle(*groupTitle);
        lines.append(t);
        *titleDone = true;
    }
    lines.append(l);
    return true;
}

// Takes no pass, so these headings appear in every overview. Lines with a style other than
// "maintitle" or "title" are skipped.
void BescheidpruefungDefinitionReader::mainTitleGroup(const QDomElement& e, QVector<BescheidpruefungLine>& lines)
{
    for (QDomElement c = e.firstChildElement(kLine); !c.isNull(); c = c.nextSiblingElement(kLine)) {
        const QString style = c.attribute(QStringLiteral("style"));
        if (style == QLatin1String("maintitle")) {
            bool cond = true;
            readAndCheckCondition(c, cond);
            if (!cond)
                continue;
            QString label, finanzamt, programm, differenz;
            readTextElem(c, kText, label, true);
            readTextElem(c, QStringLiteral("finanzamt"), finanzamt, true);
            readTextElem(c, QStringLiteral("programm"), programm, true);
            readTextElem(c, QStringLiteral("differenz"), differenz, true);
            BescheidpruefungLine l;
            l.setMainTitle(label, finanzamt, programm, differenz);
            lines.append(l);
        } else if (style == QLatin1String("title")) {
            BescheidpruefungLine l;
            if (createTitle(c, l))
                lines.append(l);
        }
    }
}

// The group element is itself read like a line: its label becomes the heading and its amounts the
// sum. If it does not apply, its members are not visited, so their changes are not recorded and
// its condition groups stay unread.
void BescheidpruefungDefinitionReader::titleGroup(const QDomElement& e, int pass, QVector<BescheidpruefungLine>& lines,
                                                  QVector<BescheidpruefungLine>& changed)
{
    LineValues sum;
    if (!getLineValues(e, sum) || sum.varname.isEmpty())
        return;
    QString sumtext;
    readTextElem(e, QStringLiteral("sumtext"), sumtext, true);
    const QDomElement group = e.firstChildElement(QStringLiteral("lines"));
    if (group.isNull())
        return;
    // The group's own condition groups are read before the members, which may refer to them.
    const QDomNodeList defs = group.elementsByTagName(QStringLiteral("conditiongroup"));
    for (int i = 0; i < defs.size(); ++i)
        readConditionGroups(defs.at(i).toElement());
    const QDomNodeList members = group.elementsByTagName(kLine);
    bool titleDone = false;
    bool any = false;
    // The operator |= does not short-circuit, so line runs for each member even after one has been
    // added.
    for (int i = 0; i < members.size(); ++i)
        any |= line(members.at(i).toElement(), pass, &sum.label, &titleDone, lines, changed);
    // The sum shows the amounts of the group's own item; the members are not added up.
    if (pass == Alles && any) {
        BescheidpruefungLine l;
        l.setGroupSum(sumtext, sum.finanzamt, sum.programm, sum.differenz);
        lines.append(l);
    }
}

// Appends to lines and changed without clearing them, whereas m_changedVars starts afresh and so
// covers the last pass only. Children with other tags are ignored.
void BescheidpruefungDefinitionReader::walk(const QDomElement& root, int pass, QVector<BescheidpruefungLine>& lines,
                                            QVector<BescheidpruefungLine>& changed)
{
    m_changedVars.clear();
    for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString tag = c.tagName();
        if (tag == QLatin1String("maintitlegroup")) {
            mainTitleGroup(c, lines);
        } else if (tag == QLatin1String("titlegroup")) {
            titleGroup(c, pass, lines, changed);
        } else if (tag == kLine) {
            line(c, pass, nullptr, nullptr, lines, changed);
        } else if (tag == QLatin1String("conditiongroups")) {
            // readConditionGroups accepts only the tag "conditiongroup", so the call with the
            // enclosing element returns at once.
            if (m_caller == Core)
                for (QDomElement g = c.firstChildElement(QStringLiteral("conditiongroup")); !g.isNull();
                     g = g.nextSiblingElement(QStringLiteral("conditiongroup")))
                    readConditionGroups(g);
            else
                readConditionGroups(c);   // the page defines nothing here
        }
    }
}

} // namespace QOR
