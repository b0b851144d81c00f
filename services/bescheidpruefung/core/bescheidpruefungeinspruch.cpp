// The objection of the check: text blocks, sample letters, editor items and the records sent.
#include "bescheidpruefungwizarddata.h"
#include "kbae20/bds003_.h"
#include "kcore20/database/dbconnect.h"
#include "kcore20/casefile/projektindex.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/database/rsdatasource.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/resources/rsresourcetable.h"
#include "kcore20/data/vezave.h"
#include "QorSdkGui/palette.h"
#include "qorplatformapi512/rslog.h"
#include "kcore20/globalinst.h"
#include <QMultiMap>
#include <QRegularExpression>
#include <QTextDocument>

namespace QOR {

namespace {
// Matches a text that is nothing but a key-like word of ASCII letters, digits and underscores.
// When the table is loaded, such a block counts as a reference and needs no keyword.
const QRegularExpression& keyPattern()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]+$"));
    return re;
}
// The inverted greediness stops the match at the first closing angle bracket, so a bold word gives
// two matches and the word itself survives. A dot does not match a line break.
const QRegularExpression& tagPattern()
{
    static const QRegularExpression re(QStringLiteral("\\<.*\\>"), QRegularExpression::InvertedGreedinessOption);
    return re;
}
// Group 1 holds the placeholder with its brackets. With the shortest match, "[A] und [B]" gives
// [A] and [B] instead of one match from the first bracket to the last.
const QRegularExpression& bracketPattern()
{
    static const QRegularExpression re(QStringLiteral("(\\[.*\\])"), QRegularExpression::InvertedGreedinessOption);
    return re;
}
// The opening or closing part of the letter.
DocumentCreationItem partItem(const QString& key, const QString& text, const InsertableValues& values, const QString& section)
{
    DocumentCreationItem it;
    it.key = key;
    it.text = text;
    it.type = DocumentCreationItem::Part;
    it.insertableValues = values;
    it.sectionTitle = section;
    it.group = QStringLiteral("Textbausteine");
    return it;
}
void logMissing(const QString& name)
{
    qor_logAssert(__FILE__, __LINE__, QStringLiteral("Variable nicht gefunden: %1").arg(name));
}
} // namespace

// Joins the blocks stored under key, in table order, into one macro-expanded text. keyword ends up
// as that of the last block used, while ids keeps growing and is not cleared here. An unknown key
// or missing notice data gives an empty text.
QString BescheidpruefungWizardData::loadBescheidpruefungstexte(const QString& key, QString* keyword, QStringList* ids,
                                                               bool checkConditions)
{
    QString result;
    if (keyword)
        keyword->clear();
    // The table is read on the first call that finds m_texte empty. The nested calls below
    // therefore do not reload it, which keeps the iterator and the block reference valid during
    // the loop.
    if (m_texte.isEmpty()) {
        rsResourceTable table(zResId(QOR_ApplicationDirectories::getFilenameInResourceDir(QStringLiteral("kanl20.rsc"))),
                              QStringLiteral("Bescheidpruefungstexte"));
        while (table.fetch()) {
            Textbaustein t{table.getField(QStringLiteral("var")), table.getField(QStringLiteral("condition")),
                           table.getField(QStringLiteral("text")), table.getField(QStringLiteral("schlagwort")).simplified(),
                           table.getField(QStringLiteral("mbid"))};
            if (t.schlagwort.isEmpty() && !t.key.startsWith(QLatin1String("Default_")) && !keyPattern().match(t.text).hasMatch())
                qor_logAssert(__FILE__, __LINE__, QStringLiteral("Bescheidpruefungstexte: Kein Schlagwort für %1").arg(t.key));
            // The index is taken before the append, when size() is the place t is about to get;
            // swapping the two lines would point each key at the following block.
            m_texteByKey[t.key].append(m_texte.size());
            m_texte << t;
        }
    }
    const auto blocks = m_texteByKey.constFind(key);
    if (blocks == m_texteByKey.constEnd())
        return result;
    Bds003_* e = getBescheidDaten();
    if (!e)
        return result;
    parseStruct ctx(QString(), e, nullptr, 0, QString());
    ctx.setVezaveKontext(getVezaveKontext());
    for (const int i : blocks.value()) {
        const Textbaustein& t = m_texte.at(i);
        if (checkConditions && !t.condition.trimmed().isEmpty() && rs_execute(t.condition, &ctx) == 0)
            continue;
        if (keyword)
            *keyword = t.schlagwort;
        QString own;
        // A text that is a key refers to that block (its conditions are not checked).
        const QString referred = t.text == key || !m_texteByKey.contains(t.text)
                                     ? QString()
                                     : loadBescheidpruefungstexte(t.text, &own, ids, false);
        // A reference that yields text has already added its ids in the nested call; the block's
        // own mbid counts only when its text is used directly.
        if (!referred.isEmpty()) {
            result += referred;
        } else {
            result += rs_replaceMacroText(t.text, &ctx);
            if (ids)
                *ids += t.mbid.split(QLatin1Char(','), Qt::SkipEmptyParts);
        }
    }
    return result;
}

// Collects the sample letters for one variable, whose name is also its key in the text table. Its
// own ids come before the defaults and a repeated id keeps its first place: own 7, 12 and defaults
// 3, 7 give 7, 12, 3.
QStringList BescheidpruefungWizardData::getMusterbriefIds(const QString& name)
{
    QStringList defaults, own;
    loadBescheidpruefungstexte(QStringLiteral("Default_Musterbriefe"), nullptr, &defaults, true);
    loadBescheidpruefungstexte(name, nullptr, &own, true);
    QStringList out;
    for (const QString& id : own + defaults)
        if (!out.contains(id))
            out << id;
    return out;
}

// Fetches the title from MBriefe and the letter from Musterbriefe, both expanded with the notice
// data as context. A letter without a title is not returned, and title is cleared first so that it
// cannot keep an old value.
QString BescheidpruefungWizardData::getMusterbrief(const QString& id, QString* title)
{
    if (title)
        title->clear();
    Bds003_* e = getBescheidDaten();
    if (!e)
        return QString();
    // The id comes from a data file: only a number is looked up, and only as a bound value.
    bool numeric = false;
    const qlonglong nr = id.trimmed().toLongLong(&numeric);
    if (!numeric) {
        rs_logWarning(QStringLiteral("Musterbrief: ungültige Nummer \"%1\" übergangen").arg(id));
        return QString();
    }
    parseStruct ctx(QString(), e, nullptr, 0, QString());
    ctx.setVezaveKontext(getVezaveKontext());
    QSqlDatabase* db = GetDBConnect_Ptr(8);
    if (!db)
        return QString();
    QString t;
    {
        // The inner scope ends this query before the next one opens on the same connection.
        rsDataSource q(db);
        if (q.exec(QStringLiteral("SELECT Beschreibung FROM MBriefe WHERE Id=?"), {nr}) && q.next())
            t = rs_replaceMacroText(q.fields().getString(QStringLiteral("Beschreibung")), &ctx);
    }
    if (title)
        *title = t;
    if (t.isEmpty())
        return QString();
    // Both conditions are needed for 160: a check for both owners without joint assessment reads
    // letter 150, as does a check for one owner.
    const int variant = m_owner == QorServices::BesitzerBeide && isZusammen() ? 160 : 150;
    rsDataSource q(db);
    if (q.exec(QStringLiteral("SELECT Brief FROM Musterbriefe WHERE Id=? AND Nr=?"), {nr, variant}) && q.next())
        return rs_replaceMacroText(q.fields().getString(QStringLiteral("Brief")), &ctx);
    return QString();
}

InsertableValues BescheidpruefungWizardData::getMusterbriefe(const QString& name)
{
    InsertableValues out;
    // "[BETRAG]" is the amount the return claimed for the line; a line without one keeps the
    // placeholder, which the way forward then asks about.
    QString betrag;
    if (Bds003_* e = getBescheidDaten()) {
        const BescheidPosten p = e->getPosten(name);
        if (!p.isNull() && !p.isText() && !p.isInt()) {
            const EuroType claimed = p.programm().toEuro();
            // The sign is dropped, so a claim of -25000 cents is inserted as 250 euros; a claim of
            // zero counts as no amount.
            if (claimed.getCent() != 0)
                betrag = EuroType::fromCent(qAbs(claimed.getCent())).getText(2);
        }
    }
    for (const QString& id : getMusterbriefIds(name)) {
        // An id list like "12, ,15" still yields a part made of a blank, because the split drops
        // only parts that are empty.
        if (id.simplified().isEmpty())
            continue;
        QString title;
        QString prepared = prepareLetterText(getMusterbrief(id, &title), false, false);
        if (!betrag.isEmpty())
            prepared.replace(QLatin1String("[BETRAG]"), betrag);
        if (!prepared.isEmpty() && !title.isEmpty())
            out.append(qMakePair(title, prepared));
    }
    return out;
}

// Gives the objections in letter order: first those with a position from 0 up, ascending, then
// those without one in the order of m_einspruch. With B at 0, A at 2 and C at -1 the result is B,
// A, C. Without notice data the list comes back unsorted.
BescheidpruefungWizardData::Variablen BescheidpruefungWizardData::getSortierteVariablen() const
{
    Bds003_* e = getBescheidDaten();
    if (!e)
        return m_einspruch;
    // A multimap, because two variables may hold the same position and a plain map would keep only
    // one of them.
    QMultiMap<int, QString> placed;
    Variablen unplaced;
    for (const auto& v : m_einspruch) {
        const BescheidPosten p = e->getPosten(v.first);
        if (p.isNull()) {
            logMissing(v.first);
            continue;
        }
        if (p.position() >= 0)
            placed.insert(p.position(), v.first);
        else
            unplaced << v;
    }
    Variablen out;
    for (auto it = placed.cbegin(); it != placed.cend(); ++it)
        for (const auto& v : m_einspruch)
            if (v.first == it.value()) {
                out << v;
                break;
            }
    return out + unplaced;
}

// Takes the collected variables out of the objection: status 1, no text, position -1. m_einspruch
// itself stays as it is until collectVariablen rebuilds it, and variables not in that list are not
// touched.
void BescheidpruefungWizardData::resetVariablen()
{
    Bds003_* e = getBescheidDaten();
    for (const auto& v : qAsConst(m_einspruch)) {
        BescheidPosten p = e ? e->getPosten(v.first) : BescheidPosten();
        if (p.isNull()) {
            logMissing(v.first);
            continue;
        }
        p.setStatus(1);
        p.setEinspruchText(QString());
        p.setPosition(-1);
    }
}

// Builds a letterhead for each sender kind from 0 to 2. A kind for which getBriefkopf gives no
// name is left out, so the size of the result tells buildEinspruchText whether there is a choice
// to offer.
QHash<int, DocumentCreationAdresskopf> BescheidpruefungWizardData::getAdressKoepfe(bool plain)
{
    QHash<int, DocumentCreationAdresskopf> heads;
    const QString prefix = QOR::global::GetGlobal()->isVELMOVersion() ? QStringLiteral("ICON_") : QStringLiteral("ICON_NAVI_");
    const int saved = m_absender;
    for (int kind = 0; kind <= 2; ++kind) {
        // The member is switched for the getBriefkopf call and restored after the loop; a return
        // from inside the loop would leave the wrong sender set.
        m_absender = kind;
        QString name, address;
        const QString head = getBriefkopf(plain, false, &name, &address);
        if (name.isEmpty())
            continue;
        DocumentCreationAdresskopf k;
        k.setName(name + (kind == 1 ? QStringLiteral(" (Empfangsbevollmächtigter)") : kind == 2 ? QStringLiteral(" (Mitwirkender)") : QString()));
        k.setAddresse(address);
        k.setBriefkopf(head);
        if (kind == 0)
            k.setIcon(prefix + rs_replaceMacroText(m_owner == QorServices::BesitzerBeide     ? QStringLiteral("$PERSONICONNAME(BEIDE)")
                                                   : m_owner == QorServices::BesitzerEhegatte ? QStringLiteral("$PERSONICONNAME(FRAU)")
                                                                                              : QStringLiteral("$PERSONICONNAME(MANN)")));
        else
            k.setIcon(prefix + QStringLiteral("MANDANTEN"));
        heads.insert(kind, k);
    }
    m_absender = saved;
    return heads;
}

// Lays out the letter for the editor: letterhead, opening, an optional fixed passage, the
// objections in sorted order, an unlisted focus item, closing. applyDocumentCreationItems writes
// the edited list back and relies on the same keys, types and separator.
QVector<DocumentCreationItem> BescheidpruefungWizardData::buildEinspruchText(const QString& focus, const QString& focusLabel,
                                                                            BescheidPosten* record)
{
    Bds003_* e = getBescheidDaten();
    // The stored sender kind is loaded before any head is built, so letterhead and preselected
    // sender follow the last saved choice.
    if (e)
        m_absender = e->getAbsenderArt();
    const QHash<int, DocumentCreationAdresskopf> heads = getAdressKoepfe(false);
    QVector<DocumentCreationItem> items;
    DocumentCreationItem head;
    head.text = getBriefkopf(false, false);
    // Only with two or more senders does the first item become a Head with a choice;
    // applyDocumentCreationItems reads the sender back from that type alone.
    if (heads.size() > 1) {
        head.type = DocumentCreationItem::Head;
        head.addressHeads = heads;
        head.senderKind = m_absender;
    }
    items << head;
    InsertableValues beginValues;
    const QString beginText = getBetreffUndAnrede(&beginValues);
    const DocumentCreationItem begin = partItem(QStringLiteral("Begin"), beginText, beginValues, QStringLiteral("Betreff und Anrede"));
    items << begin;
    const QString adv = getAdVText();
    if (!adv.isEmpty()) {
        // Takes over key, values and section of the opening. The type Fixed keeps it from being
        // written back; as a Part, its text would replace the stored opening under the same key.
        DocumentCreationItem a = begin;
        a.text = adv;
        a.type = DocumentCreationItem::Fixed;
        items << a;
    }
    if (record)
        *record = BescheidPosten();
    bool focusFound = false;
    for (const auto& v : getSortierteVariablen()) {
        if (!e)
            continue;
        const BescheidPosten p = e->getPosten(v.first);
        if (p.isNull()) {
            logMissing(v.first);
            continue;
        }
        const InsertableValues letters = getMusterbriefe(v.first);
        // One stored text may hold several parts, each of which becomes its own item with the same
        // key; blank parts give none.
        for (const QString& part : p.einspruchText().split(Separator)) {
            if (part.simplified().isEmpty())
                continue;
            DocumentCreationItem it;
            it.key = v.first;
            it.label = v.second;
            it.text = part;
            it.type = DocumentCreationItem::Objection;
            it.insertableValues = letters;
            items << it;
        }
        if (!focus.isEmpty() && focus == v.first) {
            focusFound = true;
            if (record)
                *record = p;
        }
    }
    if (!focus.isEmpty() && record && !focusFound && e) {
        const BescheidPosten p = e->getPosten(focus);
        if (p.isNull()) {
            logMissing(focus);
        } else {
            *record = p;
            const QString first = p.einspruchText().split(Separator).value(0);
            DocumentCreationItem it;
            it.key = focus;
            it.label = focusLabel;
            it.insertableValues = getMusterbriefe(focus);
            // With a stored text the item is an ordinary objection; without one it is an empty
            // FocusEmpty entry, which becomes an objection once it is written back with text.
            if (!first.simplified().isEmpty()) {
                it.text = first;
                it.type = DocumentCreationItem::Objection;
            } else {
                it.type = DocumentCreationItem::FocusEmpty;
            }
            items << it;
        }
    }
    InsertableValues endValues;
    const QString endText = getGrussformel(&endValues);
    items << partItem(QStringLiteral("End"), endText, endValues, QStringLiteral("Grußformel"));
    return items;
}

// Writes the edited letter back into the notice data, as the counterpart of buildEinspruchText.
// m_einspruch is not rebuilt here; collectVariablen finds the result later through status 3.
void BescheidpruefungWizardData::applyDocumentCreationItems(const QVector<DocumentCreationItem>& items)
{
    // Must come first: a variable whose item was removed in the editor no longer occurs in items
    // and would otherwise keep its old text and status.
    resetVariablen();
    Bds003_* e = getBescheidDaten();
    // Several parts of one variable are kept together, joined in item order, at the place of
    // the variable's first part.
    QStringList order;
    QHash<QString, QStringList> parts;
    for (const DocumentCreationItem& it : items) {
        // A focus part that got a text in the editor is a part of the objection like the others.
        if ((it.type == DocumentCreationItem::Objection || it.type == DocumentCreationItem::FocusEmpty) && !it.key.isEmpty() && e) {
            if (!parts.contains(it.key))
                order << it.key;
            parts[it.key] << (it.isTextEmpty() ? QString() : it.text);
        } else if (it.type == DocumentCreationItem::Part && !it.key.isEmpty() && e) {
            if (it.key == QLatin1String("Begin"))
                e->setBetreffUndAnrede(it.text);
            else if (it.key == QLatin1String("End"))
                e->setGrussformel(it.text);
        } else if (it.type == DocumentCreationItem::Head && e) {
            setAbsenderArt(it.senderKind);
            e->setAbsenderArt(it.senderKind);
        }
    }
    int counter = 0;
    // e is not null inside this loop: keys enter order only while it is set.
    for (const QString& key : qAsConst(order)) {
        BescheidPosten p = e->getPosten(key);
        if (p.isNull()) {
            logMissing(key);
            // Missing and empty variables use up a number as well. Positions may thus have gaps,
            // as only their order counts: for A, an empty B and C the results are 0, -1 and 2.
            ++counter;
            continue;
        }
        QStringList kept;
        for (const QString& part : parts.value(key))
            if (!part.isEmpty())
                kept << part;
        const QString text = kept.join(Separator);
        p.setEinspruchText(text);
        p.setPosition(text.isEmpty() ? -1 : counter);
        p.setStatus(text.isEmpty() ? 1 : 3);
        ++counter;
    }
}

// Lists the bracketed placeholders still left in the objection texts, in letter order. With
// maxLength 0 or less they are returned bare; otherwise each entry is HTML, shortened or given
// grey context to fit about that length.
QStringList BescheidpruefungWizardData::getOffenePlatzhalter(int maxLength) const
{
    QStringList out;
    const int half = maxLength / 2;
    const QString grey = QOR::Palette::namedColor(QStringLiteral("COLOR_TEXT_GRAY")).name();
    const QString blue = QOR::Palette::namedColor(QStringLiteral("COLOR_TEXT_BLUE")).name();
    Bds003_* e = getBescheidDaten();
    if (!e)
        return out;
    for (const auto& v : getSortierteVariablen()) {
        const BescheidPosten p = e->getPosten(v.first);
        if (p.isNull()) {
            logMissing(v.first);
            continue;
        }
        for (const QString& part : p.einspruchText().split(Separator)) {
            QString clean = part;
            // Line breaks go first because neither pattern matches across them; tags are removed
            // before the search so that none ends up in an excerpt. The match positions below
            // count in this cleaned text, not in part.
            clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
            clean.replace(tagPattern(), QStringLiteral(" "));
            clean = clean.simplified();
            auto it = bracketPattern().globalMatch(clean);
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                const QString match = m.captured(1);
                const int start = m.capturedStart(1), len = match.size();
                if (maxLength <= 0) {
                    out << match;
                } else if (len > maxLength) {
                    // Keeps both ends: with a maxLength of 20, a placeholder of 30 characters
                    // shows its first 10 and last 10 around the dots.
                    out << QStringLiteral("<font color=\"%1\">").arg(blue) + match.left(half) + QStringLiteral("...")
                               + match.right(half) + QStringLiteral("</font>");
                } else if (len == maxLength) {
                    out << QStringLiteral("<font color=\"%1\">").arg(blue) + match + QStringLiteral("</font>");
                } else {
                    // The room left is split between both sides: maxLength 20 and a placeholder of
                    // 8 give 6 characters each. If the match starts at 4, from is held at 0 and
                    // only 4 characters stand before it.
                    const int ctx = (maxLength - len) / 2;
                    const int from = qMax(0, start - ctx);
                    out << QStringLiteral("<font color=\"%1\">...").arg(grey) + clean.mid(from, start - from)
                               + QStringLiteral("</font><font color=\"%1\">").arg(blue) + match
                               + QStringLiteral("</font><font color=\"%1\">").arg(grey) + clean.mid(start + len, ctx)
                               + QStringLiteral("...</font>");
                }
            }
        }
    }
    return out;
}

void BescheidpruefungWizardData::addBegruendungItem(const QString& title, const QString& html,
                                                    QList<ElsterAPI::BegruendungItem>& list, int* counter)
{
    if (html.simplified().isEmpty())
        return;
    // Markup without words, such as an empty paragraph, passes the first test but leaves no text
    // after the conversion, hence the second test. The counter thus counts only reasons really
    // added.
    QTextDocument doc;
    doc.setHtml(html);
    const QString plain = doc.toPlainText();
    if (plain.trimmed().isEmpty())
        return;
    list << ElsterAPI::BegruendungItem(title, plain, false);
    if (counter)
        ++*counter;
}

// Gathers what is transmitted: one reason per text part in letter order, framed by opening and
// closing where they were changed, and the sender. counter ends as the number of reasons.
qorElsterEinspruchData BescheidpruefungWizardData::getElsterEinspruchData(int* counter)
{
    if (counter)
        *counter = 0;
    Bds003_* e = getBescheidDaten();
    if (e)
        m_absender = e->getAbsenderArt();
    QList<ElsterAPI::BegruendungItem> reasons;
    const QString begin = getBetreffUndAnrede();
    // The standard opening is left out of the reasons; only wording that differs from the default
    // is sent, and the closing is treated alike.
    if (begin != getDefaultBetreffUndAnrede())
        addBegruendungItem(QStringLiteral("Allgemein"), begin, reasons, counter);
    for (const auto& v : getSortierteVariablen()) {
        const BescheidPosten p = e ? e->getPosten(v.first) : BescheidPosten();
        if (p.isNull()) {
            if (e)
                logMissing(v.first);
            continue;
        }
        for (const QString& part : p.einspruchText().split(Separator))
            addBegruendungItem(v.second.simplified(), part, reasons, counter);
    }
    const QString end = getGrussformel();
    if (end != getDefaultGrussformel())
        addBegruendungItem(QStringLiteral("Abschluss"), end, reasons, counter);
    ElsterAPI::Person who;
    const TellumarPersonInfo info(GetVezavePtrGlobal(ProjektIndex::activeIndex()));
    auto asPerson = [](const TellumarPersonInfo::PersonInfo& p) {
        return ElsterAPI::Person((p.vorname + QLatin1Char(' ') + p.name).trimmed(), p.strasse, p.plz, p.ort);
    };
    if (m_absender == 2)
        who = asPerson(info.getPersonRecord(m_owner == QorServices::BesitzerEhegatte ? 9 : 5));
    else if (m_absender == 1)
        who = asPerson(info.getPersonRecord(m_owner == QorServices::BesitzerEhegatte ? 7 : 6));
    qorElsterEinspruchData d(m_owner, getVezavenummer(), m_bescheiddatum.toQDate(), who, reasons, m_adv);
    d.setTestfall(isElsterTestversand());
    return d;
}

// Built from the Elster record, so both ways of sending carry the same reasons, person and test
// mark, and the counter is set by that call.
qorKXAEinspruchData BescheidpruefungWizardData::getKXAEinspruchData(int* counter)
{
    const qorElsterEinspruchData el = getElsterEinspruchData(counter);
    qorKXAEinspruchData d(el.getBesitzer(), getVezavenummer(), m_bescheiddatum.toQDate(), el.getPerson(), el.getBegruendungen(), m_adv);
    d.setTestfall(el.isTestfall());
    return d;
}

} // namespace QOR
