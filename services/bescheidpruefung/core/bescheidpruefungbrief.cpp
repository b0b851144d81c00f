// The objection letter of the check: placeholders, parts, text blocks, editor items, records.
#include "bescheidpruefungwizarddata.h"
#include "kbae20/bds003_.h"
#include "kbae20/ad0031_.h"
#include <QRegularExpression>
#include "kcore20/database/dbconnect.h"
#include "kcore20/globalinst.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/casefile/projektindex.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/database/rsdatasource.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/resources/rsresourcetable.h"
#include "kcore20/text/datehelper.h"
#include "kcore20/data/vezave.h"
#include "kgui20/casefile/filenamehelper.h"
#include "kcore20/program/project.h"
#include "QorSdkGui/palette.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/appcontext.h"
#include <QDir>
#include <QMultiMap>
#include <QRegularExpression>
#include <QTextDocument>

namespace QOR {

namespace {
// Looked up again on each call, so the letter follows whichever case is active at that moment;
// nothing here keeps the pointer.
Vezave* activeCase() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
// Works on its own copy of the text. A second pass over converted text changes nothing, because no
// line feed is left in it.
QString br(QString t) { return t.replace(QLatin1Char('\n'), QStringLiteral("<br>")); }
const QRegularExpression& parPattern()
{
    // Matches \par only where a non-blank character follows directly: "\parText" matches, "\par
    // Text" does not. The lookahead leaves that character out of the match, so a replacement does
    // not swallow it.
    static const QRegularExpression re(QStringLiteral("\\\\par(?=\\S)"));
    return re;
}
TellumarPersonInfo::PersonInfo person(int kind) { return TellumarPersonInfo(activeCase()).getPersonRecord(kind); }
QString joinNonEmpty(const QStringList& parts)
{
    // Blank parts are dropped before joining, so a missing title leaves no double space: "",
    // "Anna", " Berg " gives "Anna Berg".
    QStringList out;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    return out.join(QLatin1Char(' '));
}
} // namespace

// ---- placeholders ----

QMap<QString, QString> BescheidpruefungWizardData::replaceLetterPlaceholders(int senderKind, int personKind,
                                                                            const QMap<QString, QString>& in) const
{
    // Starts from the caller's entries, so the two dates that prepareLetterText has put in
    // survive. A key that is set again below replaces the caller's value.
    QMap<QString, QString> m = in;
    // Kind 8 means both spouses together and has no person record here: P is then the first
    // spouse, and E supplies the second. P is the sender, while Q is the person whose tax numbers
    // the letter carries. The two differ when, for example, sender 6 writes for person 0.
    const TellumarPersonInfo::PersonInfo P = person(senderKind == 8 ? 0 : senderKind);
    const TellumarPersonInfo::PersonInfo E = person(1);
    const TellumarPersonInfo::PersonInfo Q = person(personKind);
    const TellumarPersonInfo::FinanzamtInfo F = getFinanzamtInfo();
    // Both conditions are needed. Sender 8 alone does not name two people when the owner is a
    // single spouse.
    const bool two = m_owner != QorServices::BesitzerStpfl && m_owner != QorServices::BesitzerEhegatte && senderKind == 8;
    const bool sameName = P.name == E.name;
    // The blank belongs to the title, so a person without one gets no leading space.
    auto pre = [](const QString& t) { return t.isEmpty() ? QString() : t + QLatin1Char(' '); };
    m[QStringLiteral("{ABSENDER_TITEL}")] = P.titel;
    // Three forms of the sender's name. A single sender is split plainly into first and family
    // name. Spouses sharing a family name give "Anna und Bernd" and "Berg". With different names
    // the first part already holds one full person, "Anna Berg", and the second part the other, "*
    // Bernd Kurz". Templates that put both parts one after the other therefore work in each case.
    QString vorname, vornameTitel, name;
    if (!two) {
        vorname = P.vorname;
        vornameTitel = pre(P.titel) + P.vorname;
        name = P.name;
    } else if (sameName) {
        vorname = P.vorname + QStringLiteral(" und ") + E.vorname;
        vornameTitel = pre(P.titel) + P.vorname + QStringLiteral(" und ") + pre(E.titel) + E.vorname;
        name = P.name;
    } else {
        vorname = P.vorname + QLatin1Char(' ') + P.name;
        vornameTitel = pre(P.titel) + P.vorname + QLatin1Char(' ') + P.name;
        name = QStringLiteral("* ") + pre(E.titel) + E.vorname + QLatin1Char(' ') + E.name;
    }
    m[QStringLiteral("{ABSENDER_VORNAME}")] = vorname;
    m[QStringLiteral("{ABSENDER_VORNAMEUNDTITEL}")] = vornameTitel;
    m[QStringLiteral("{ABSENDER_NAME}")] = name;
    m[QStringLiteral("{ABSENDER_NAME2}")] = QString();
    // A post office box takes the place of the street; the two are not printed together.
    m[QStringLiteral("{ABSENDER_STRASSE}")] = P.postfach.isEmpty() ? P.strasse : QStringLiteral("Postfach %1").arg(P.postfach);
    m[QStringLiteral("{ABSENDER_PLZ}")] = P.plz;
    m[QStringLiteral("{ABSENDER_ORT}")] = P.ort;
    m[QStringLiteral("{ABSENDER_LAND}")] = P.land;
    // The blank is part of the value, so the template can put this placeholder directly behind the
    // town and gets no trailing space without a country.
    m[QStringLiteral("{ABSENDER_LAND_PREPEND_SPACE}")] = P.land.isEmpty() ? QString() : QStringLiteral(" %1").arg(P.land);
    // Only the separator. The template places {ABSENDER_TEL} right behind it, and both vanish
    // together when there is no telephone number.
    m[QStringLiteral("{ABSENDER_TEL_PREPEND_BULL}")] = P.telefon.isEmpty() ? QString() : QStringLiteral("&nbsp;&bull;&nbsp;");
    m[QStringLiteral("{ABSENDER_TEL}")] = P.telefon;
    m[QStringLiteral("{ABSENDER_FAX}")] = P.fax;
    m[QStringLiteral("{ABSENDER_MOBIL}")] = P.mobil;
    m[QStringLiteral("{ABSENDER_EMAIL}")] = P.email;
    m[QStringLiteral("{ABSENDER_INTERNET}")] = P.internet;
    // Kinds 5 and 6 print a profession after the name, set off by a bullet if there is one. Other
    // kinds reuse the name parts built above, which also covers the two-spouse forms.
    if (senderKind == 5 || senderKind == 6)
        m[QStringLiteral("{ABSENDER_VORNAMEUNDTITELUNDBERUF}")] =
            pre(P.titel) + pre(P.vorname) + P.name + (P.beruf.isEmpty() ? QString() : QStringLiteral("&nbsp;&bull;&nbsp;") + P.beruf);
    else
        m[QStringLiteral("{ABSENDER_VORNAMEUNDTITELUNDBERUF}")] = vornameTitel + QLatin1Char(' ') + name;
    // The office list names the offices "Finanzamt ..."; a name typed in may lack the word.
    m[QStringLiteral("{EMPFAENGER_NAME}")] =
        F.name.startsWith(QLatin1String("Finanzamt")) ? F.name : QStringLiteral("Finanzamt ") + F.name;
    m[QStringLiteral("{EMPFAENGER_NAME2}")] = QString();
    m[QStringLiteral("{EMPFAENGER_STRASSE}")] = F.strasse;
    m[QStringLiteral("{EMPFAENGER_PLZ}")] = F.plz;
    m[QStringLiteral("{EMPFAENGER_ORT}")] = F.ort;
    m[QStringLiteral("{EMPFAENGER_TEL}")] = F.telefon;
    m[QStringLiteral("{EMPFAENGER_FAX}")] = F.fax;
    m[QStringLiteral("{EMPFAENGER_EMAIL}")] = F.email;
    m[QStringLiteral("{EMPFAENGER_INTERNET}")] = F.internet;
    // Taken from the sender's record, although the placeholder is named after the recipient.
    m[QStringLiteral("{EMPFAENGER_ZUSTELLVERMERK}")] = P.zustellvermerk;
    // Needs both first and family name in Q; if either is missing, the sender's name is used
    // instead of half a name.
    m[QStringLiteral("{VEZAVEPFLICHTIGER}")] = !Q.name.isEmpty() && !Q.vorname.isEmpty() ? Q.vorname + QLatin1Char(' ') + Q.name
                                                                                        : P.vorname + QLatin1Char(' ') + P.name;
    for (const char* k : {"{SEHR_GEEHRTE}", "{EMPFAENGER_ANREDE}", "{EMPFAENGER_ANREDE_NAME}"})
        m[QLatin1String(k)] = QStringLiteral("Sehr geehrte Damen und Herren,");
    // The case's tax number, else the one the notice carries.
    const QString stnr = Q.vezavenummer.isEmpty() ? m_anzeigeStnr : Q.vezavenummer;
    // The label is part of the value, so a missing number empties the whole line instead of
    // leaving a label with nothing behind it. The client number below works the same way.
    m[QStringLiteral("{VEZAVENUMMER}")] = stnr.isEmpty() ? QString() : QStringLiteral("Steuernummer: ") + stnr;
    // With both spouses as owner, one value holds two lines, each labelled with a person through a
    // macro. The line feed between them becomes <br> later, when the caller passes the finished
    // text through br.
    if (Q.idnr.isEmpty())
        m[QStringLiteral("{VEZAVEIDENTIFIKATIONSNUMMER}")] = QString();
    else if (m_owner == QorServices::BesitzerBeide)
        m[QStringLiteral("{VEZAVEIDENTIFIKATIONSNUMMER}")] =
            rs_replaceMacroText(QStringLiteral("IdNr. $VEZAVEPFLICHTIGER: ")) + Q.idnr + QLatin1Char('\n')
            + rs_replaceMacroText(QStringLiteral("IdNr. $EHEPARTNER: ")) + E.idnr;
    else
        m[QStringLiteral("{VEZAVEIDENTIFIKATIONSNUMMER}")] = QStringLiteral("IdNr.: ") + Q.idnr;
    m[QStringLiteral("{VEZAVEIDENTIFIKATIONSNUMMEROHNETEXT}")] = Q.idnr;
    if (Q.idnr.isEmpty())
        m[QStringLiteral("{TIN}")] = QString();
    m[QStringLiteral("{MANDANTENNUMMER}")] = Q.mandantennummer.isEmpty() ? QString() : QStringLiteral("Mandantennummer: ") + Q.mandantennummer;
    m[QStringLiteral("{M_NUMMER}")] = Q.mandantennummer;
    m[QStringLiteral("{Mandant_Nummer}")] = Q.mandantennummer;
    // Decides between plural and singular for the three verb phrases, so the sentence in the
    // default subject text reads "legen wir Einspruch ein" or "lege ich Einspruch ein".
    const bool joint = isZusammen();
    m[QStringLiteral("{ZUSAMMENEINZELN}")] = joint ? QStringLiteral("legen wir") : QStringLiteral("lege ich");
    m[QStringLiteral("{BEANTRAGEN}")] = joint ? QStringLiteral("beantragen") : QStringLiteral("beantrage");
    m[QStringLiteral("{DANKEN}")] = joint ? QStringLiteral("danken wir") : QStringLiteral("danke ich");
    // {DATUM} is the date of the notice, unlike {Datum}, which prepareLetterText fills with
    // today's date; the replacement is case sensitive. Without a valid date a marker in square
    // brackets stays visible in the letter.
    if (m_bescheiddatum.isValid()) {
        m[QStringLiteral("{DATUM}")] = DateHelper::getString(m_bescheiddatum.toQDate());
        m[QStringLiteral("{D_BESCHEID}")] = DateHelper::getString(m_bescheiddatum.toQDate());
    } else {
        m[QStringLiteral("{DATUM}")] = QStringLiteral("[DATUM]");
        m[QStringLiteral("{D_BESCHEID}")] = QStringLiteral("[D_BESCHEID]");
    }
    m[QStringLiteral("{TAGESDATUM}")] = DateHelper::getString(zDate::today().toQDate(), QStringLiteral("d. nnnn yyyy"));
    // The year comes from the program's global state, not from the notice, and serves both year
    // placeholders.
    const QString jahr = QString::number(QOR::global::GetGlobal()->getVezavejahr_4(0));
    m[QStringLiteral("{BESCHEIDJAHR}")] = jahr;
    m[QStringLiteral("{J_BESCHEID}")] = jahr;
    return m;
}

QString BescheidpruefungWizardData::prepareLetterText(const QString& text, bool keepRtf, bool literal) const
{
    // The order of the steps matters: line breaks are prepared first, then placeholders are
    // filled, then RTF commands are stripped, and macros are expanded last. Stripping thus also
    // reaches commands that came in with a value.
    QString r = text;
    // Puts a real line feed behind the command, so the break survives when \par itself is removed
    // further down: "A\parB" becomes "A\par\nB" and finally "A\nB".
    r.replace(parPattern(), QStringLiteral("\\par\n"));
    r.remove(QStringLiteral("<span style=\"white-space:nowrap\">"));
    r.remove(QStringLiteral("</span>"));
    QMap<QString, QString> map;
    // The two dates go in before the sender is known, so they are filled even if no sender
    // applies. addMonths moves to the last day of a shorter month: 31 January gives 28 or 29
    // February.
    map.insert(QStringLiteral("{Datum}"), zDate::today().toQDate().toString(QStringLiteral("dd.MM.yyyy")));
    // A reason promised for later: a month from today, which the user may change in the letter.
    map.insert(QStringLiteral("[DATUM DER BEGRÜNDUNG]"), zDate::today().toQDate().addMonths(1).toString(QStringLiteral("dd.MM.yyyy")));
    // Translates the sender choice and the owner into record kinds. Choice 1 with owner 2 gives
    // sender 7 and person 1; choice 1 with owner 3 gives sender 6 and person 0. Combinations
    // outside the table leave -1.
    int sender = -1, kind = -1;
    const int o = int(m_owner);
    switch (m_absender) {
    case 0: sender = o == 3 ? 8 : o == 1 ? 0 : o == 2 ? 1 : -1; kind = o == 2 ? 1 : 0; break;
    case 1: sender = o == 3 || o == 1 ? 6 : o == 2 ? 7 : -1; kind = o == 2 ? 1 : 0; break;
    case 2: sender = o == 3 || o == 1 ? 5 : o == 2 ? 9 : -1; kind = o == 2 ? 1 : 0; break;
    default: break;
    }
    // Without a usable sender the map holds just the two dates, and the placeholders in braces
    // other than {Datum} remain in the text as they are.
    if (sender >= 0 && o >= 1 && o <= 3)
        map = replaceLetterPlaceholders(sender, kind, map);
    // Both modes replace every key of the map; keys are distinct placeholders in braces.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        r.replace(it.key(), it.value());
    Q_UNUSED(literal)
    if (!keepRtf) {
        r.remove(QStringLiteral("\\par"));
        r.remove(QStringLiteral("\\cf0"));
        r.remove(QStringLiteral("\\cf1"));
        // The form with a blank has to come first, because that blank merely ends the command.
        // Otherwise "A\line B" would become "A", a line feed and " B" with a stray space. The same
        // holds for \tab below.
        r.replace(QStringLiteral("\\line "), QStringLiteral("\n"));
        r.replace(QStringLiteral("\\line"), QStringLiteral("\n"));
        r.replace(QStringLiteral("\\tab "), QStringLiteral("\t"));
        r.replace(QStringLiteral("\\tab"), QStringLiteral("\t"));
    }
    r.replace(QStringLiteral("&euro;"), QStringLiteral("€"));
    // Because macros come last, a macro inside an inserted value is expanded too.
    return rs_replaceMacroText(r);
}

// ---- letter parts ----

QString BescheidpruefungWizardData::getBriefkopf(bool plain, bool store, QString* name, QString* address)
{
    // A head already in the record is returned as it stands, whatever plain says. name and address
    // are not written in that case, so a caller has to give them a starting value.
    Bds003_* e = getBescheidDaten();
    if (e && !e->getBriefkopf().isEmpty())
        return e->getBriefkopf();
    const QString t3 = QStringLiteral("\n\n\n");
    // The plain form holds just the sender's block. The other adds a heading, the small return
    // line above the recipient, the tax office's address, and the place with today's date.
    const QString tpl = plain ? QStringLiteral("{ABSENDER_VORNAMEUNDTITEL}\n{ABSENDER_NAME}\n{ABSENDER_STRASSE}\n"
                                               "{ABSENDER_PLZ} {ABSENDER_ORT}\n{ABSENDER_LAND}\n\n\n")
                              : QStringLiteral("<h1>{ABSENDER_VORNAMEUNDTITELUNDBERUF}</h1><hr>{ABSENDER_STRASSE}&nbsp;&bull;&nbsp;"
                                               "{ABSENDER_PLZ} {ABSENDER_ORT}{ABSENDER_LAND_PREPEND_SPACE}{ABSENDER_TEL_PREPEND_BULL}"
                                               "{ABSENDER_TEL}\n")
                                    + t3
                                    + QStringLiteral("<font size=\"-2\"><u>{ABSENDER_VORNAMEUNDTITEL} {ABSENDER_NAME} &bull; "
                                                     "{ABSENDER_STRASSE} &bull; {ABSENDER_PLZ} {ABSENDER_ORT} {ABSENDER_LAND}<u></font>\n"
                                                     "{EMPFAENGER_NAME}\n{EMPFAENGER_STRASSE}\n{EMPFAENGER_PLZ} {EMPFAENGER_ORT}\n")
                                    + t3 + QStringLiteral("<p style=\"text-align:right;\">{ABSENDER_ORT}, {Datum}\n</p>\n");
    // br runs after the placeholders are filled, so line feeds that arrive inside values turn into
    // <br> as well.
    const QString head = br(prepareLetterText(tpl, false, true));
    if (store && e)
        e->setBriefkopf(head);
    // An address whose fields are all empty would still leave the template's comma and blanks.
    // They are removed from a copy for the test: ",   " leaves nothing, so the result is an empty
    // string. Otherwise the text keeps its separators.
    auto oneLine = [this](const QString& t) {
        QString s = prepareLetterText(t, false, true).replace(QLatin1Char('\n'), QLatin1Char(' '));
        QString bare = s;
        bare.remove(QLatin1Char(' ')).remove(QLatin1Char(','));
        return bare.isEmpty() ? QString() : s;
    };
    if (name)
        *name = oneLine(QStringLiteral("{ABSENDER_VORNAMEUNDTITEL} {ABSENDER_NAME}"));
    if (address)
        *address = oneLine(QStringLiteral("{ABSENDER_STRASSE}, {ABSENDER_PLZ} {ABSENDER_ORT} {ABSENDER_LAND}"));
    return head;
}

QString BescheidpruefungWizardData::getDefaultBetreffUndAnrede() const
{
    // Line feeds in the template set the layout and become <br> at the end. The tax number lines
    // may turn out empty; their breaks remain.
    QString t = QStringLiteral("<b>{VEZAVENUMMER}\n{VEZAVEIDENTIFIKATIONSNUMMER}\n\n"
                               "Einspruch gegen den Einkommensteuerbescheid und den Bescheid über den Solidaritätszuschlag {BESCHEIDJAHR}\n\n\n"
                               "</b>{EMPFAENGER_ANREDE}\n"
                               "gegen den Einkommensteuerbescheid und den Bescheid über den Solidaritätszuschlag für {BESCHEIDJAHR} "
                               "vom {DATUM} {ZUSAMMENEINZELN} Einspruch ein.\n");
    // Too late: the letter names the passed deadline and asks for reinstatement, whose reasons the user adds.
    if (hasFristablauf() && getTageBisFristablauf() < 0) {
        // Reached with a known deadline and a negative day count; a count of 0 still gives the
        // normal letter. The flag picks plural or singular for the three word forms in the
        // sentence.
        const bool joint = isZusammen();
        t += QStringLiteral("Die Einspruchsfrist endete am %1. %2 Wiedereinsetzung in den vorigen Stand (§ 110 AO), weil %3 ohne Verschulden "
                            "verhindert %4, die Frist einzuhalten.\n")
                 .arg(getFristablauf().toQDate().toString(QStringLiteral("dd.MM.yyyy")),
                      joint ? QStringLiteral("Wir beantragen") : QStringLiteral("Ich beantrage"),
                      joint ? QStringLiteral("wir") : QStringLiteral("ich"), joint ? QStringLiteral("waren") : QStringLiteral("war"));
    }
    // Counterpart to getAdVText, which returns nothing when suspension is not requested and
    // otherwise ends its text with breaks of its own.
    if (!m_adv)
        t += QLatin1Char('\n');
    return br(prepareLetterText(t, false, true));
}

QString BescheidpruefungWizardData::getBetreffUndAnrede(InsertableValues* values)
{
    // The list is optional. It is emptied first, so repeated calls with the same list do not pile
    // up entries.
    if (values)
        values->clear();
    Bds003_* e = getBescheidDaten();
    // Text in the record wins. The default is written back at first use, so a later change of
    // notice date, owner or deadline does not reach the letter until the stored text is empty
    // again. Without a record the default is built anew on each call.
    QString text = e ? e->getBetreffUndAnrede() : QString();
    if (text.isEmpty()) {
        text = getDefaultBetreffUndAnrede();
        if (e)
            e->setBetreffUndAnrede(text);
    }
    if (values) {
        // Stored text may still contain line feeds, hence br; the default has none left. For a
        // joint case owned by both spouses the list gets five entries: this text, two tax numbers
        // and two identification numbers.
        values->append(qMakePair(QStringLiteral("Einleitungstext"), br(text)));
        const TellumarPersonInfo::PersonInfo p0 = person(0), p1 = person(1);
        const bool joint = isZusammen();
        if (m_owner != QorServices::BesitzerEhegatte)
            values->append(qMakePair(rs_replaceMacroText(QStringLiteral("Steuernummer $PERSON(0)")), p0.vezavenummer));
        if (joint)
            values->append(qMakePair(rs_replaceMacroText(QStringLiteral("Steuernummer $PERSON(1)")), p1.vezavenummer));
        if (m_owner != QorServices::BesitzerEhegatte)
            values->append(qMakePair(rs_replaceMacroText(QStringLiteral("Steuer-Identifikationsnummer $PERSON(0)")), p0.idnr));
        if (joint)
            values->append(qMakePair(rs_replaceMacroText(QStringLiteral("Steuer-Identifikationsnummer $PERSON(1)")), p1.idnr));
    }
    return text;
}

QString BescheidpruefungWizardData::getDefaultGrussformel() const
{
    // The names under the greeting: both spouses of a joint objection, each to sign.
    const TellumarPersonInfo::PersonInfo p0 = person(m_owner == QorServices::BesitzerEhegatte ? 1 : 0);
    // Trimming matters beyond looks: a person without names gives an empty string, which the check
    // for the second signature relies on.
    QString names = (p0.vorname + QLatin1Char(' ') + p0.name).trimmed();
    // The second spouse signs if the owner is both, or if filing is joint and the owner is not the
    // second spouse, who would otherwise be named twice.
    if (m_owner == QorServices::BesitzerBeide || (isZusammen() && m_owner != QorServices::BesitzerEhegatte)) {
        const TellumarPersonInfo::PersonInfo p1 = person(1);
        const QString second = (p1.vorname + QLatin1Char(' ') + p1.name).trimmed();
        // Three line feeds leave room for a signature between the names. If the first name is
        // empty, the second stands alone without that gap.
        if (!second.isEmpty())
            names += (names.isEmpty() ? QString() : QStringLiteral("\n\n\n")) + second;
    }
    // The names are escaped before br adds its tags; the other way round the tags would be escaped
    // and show up as text. An "&" in a name thus arrives as "&amp;".
    return prepareLetterText(br(QStringLiteral("\n\nMit freundlichen Grüßen\n\n\n") + names.toHtmlEscaped()), false, true);
}

QString BescheidpruefungWizardData::getGrussformel(InsertableValues* values)
{
    // The suggestions are offered whether or not a greeting is stored. Label and inserted text are
    // the same.
    if (values) {
        values->clear();
        for (const char* g : {"Mit freundlichen Grüßen", "Mit freundlichem Gruß", "Hochachtungsvoll"})
            values->append(qMakePair(QString::fromUtf8(g), QString::fromUtf8(g)));
    }
    // Same rule as for the subject: the stored greeting first, else the default, which is then
    // stored.
    Bds003_* e = getBescheidDaten();
    QString text = e ? e->getGrussformel() : QString();
    if (text.isEmpty()) {
        text = getDefaultGrussformel();
        if (e)
            e->setGrussformel(text);
    }
    return text;
}

QString BescheidpruefungWizardData::getAdVText() const
{
    // This text does not go through prepareLetterText, so placeholders or macros added to it would
    // stay unresolved. The plural depends on the owner being both spouses.
    if (!m_adv)
        return QString();
    const QString who = m_owner == QorServices::BesitzerBeide ? QStringLiteral("beantragen wir") : QStringLiteral("beantrage ich");
    return br(QStringLiteral("Gleichzeitig %1 die Aussetzung der Vollziehung des angefochtenen Steuerbescheids in Höhe des "
                             "strittigen Betrages.\n\n")
                  .arg(who));
}

QString BescheidpruefungWizardData::getEinspruchTitel() const
{
    // A date written 05.03.2024 appears as 05-03-2024 in the title.
    return QStringLiteral("Einspruch gegen den Bescheid vom %1").arg(m_bescheiddatum.toString().replace(QLatin1Char('.'), QLatin1Char('-')));
}

QString BescheidpruefungWizardData::getDefaultPdfFileName(const QString& title, bool nameOnly, int counter)
{
    Vezave* v = activeCase();
    const TellumarPersonInfo info(v);
    const TellumarPersonInfo::PersonInfo p0 = info.getPersonRecord(0);
    QString spouseFirst, spouseLast;
    // The spouse is added only if one of the two program modes is active and the record has
    // content. Otherwise the name is built with empty strings for the second person.
    if (QOR::Project::isModiActive(0x10035) || QOR::Project::isModiActive(2)) {
        const TellumarPersonInfo::PersonInfo p1 = info.getPersonRecord(1);
        if (!p1.isEmpty()) {
            spouseFirst = p1.vorname;
            spouseLast = p1.name;
        }
    }
    QString name = FileNameHelper::removeInvalidCharsFromFileName(FileNameHelper::getDefaultProjectName(
        p0.vorname, p0.name, spouseFirst, spouseLast, QString(), FileNameHelper::PersonNames, FileNameHelper::FirstNameFirst));
    // Appended after the cleaning, which covers just the persons' part; the caller has to pass a
    // title without characters that file names forbid.
    name += QStringLiteral(" - ") + title;
    // Zero or less adds nothing. Title "Einspruch" with counter 2 ends in " - Einspruch-2.pdf".
    if (counter > 0)
        name += QStringLiteral("-%1").arg(counter);
    name += QStringLiteral(".pdf");
    if (nameOnly)
        return name;
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    // A configured save folder takes precedence over the user's documents folder.
    const QString folder = o->hasOption(QStringLiteral("SaveDir"), QString()) ? o->getOptionString(QStringLiteral("SaveDir"), QString())
                                                                              : QorPlatformApi::Folders::documents();
    return QOR::global::rs_toNativeSeparators(folder + QDir::separator() + name);
}

TellumarPersonInfo::FinanzamtInfo BescheidpruefungWizardData::getFinanzamtInfo() const
{
    // Any owner other than a single spouse asks for kind 8, the number that also marks the joint
    // sender.
    const int kind = m_owner == QorServices::BesitzerStpfl ? 0 : m_owner == QorServices::BesitzerEhegatte ? 1 : 8;
    TellumarPersonInfo::FinanzamtInfo fa = TellumarPersonInfo(activeCase()).getFinanzamtInfo(kind);
    // Without the office in the case: the office of the notice's tax number (its first four
    // digits in the ELSTER form), as the office list names it.
    if (fa.name.isEmpty()) {
        // The ELSTER form is preferred; the displayed number is just a substitute and often lacks
        // the four-digit office number.
        QString digits = m_elsterStnr.isEmpty() ? m_anzeigeStnr : m_elsterStnr;
        digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        // Slashes and blanks are gone by now, so the length tells the forms apart: 1121081508150
        // has 13 digits and gives office 1121, while 12/345/67890 has 10 and is skipped. The list
        // fills name, street, postcode and town; telephone, fax and e-mail stay as the case gave
        // them.
        if (digits.size() == 13)
            Ad0031_::finanzamtAusListe(digits.left(4), &fa.name, &fa.strasse, &fa.plz, &fa.ort);
    }
    return fa;
}

// The office list supplies no e-mail address, so this can be empty even when the office was found
// there.
QString BescheidpruefungWizardData::getFinanzamtEmail() const { return getFinanzamtInfo().email; }

void BescheidpruefungWizardData::getAbsenderAdresse(QString& street, QString& postcode, QString& city) const
{
    // When both spouses own the letter, the first spouse's address is used.
    const TellumarPersonInfo::PersonInfo p = person(m_owner == QorServices::BesitzerEhegatte ? 1 : 0);
    street = p.strasse;
    postcode = p.plz;
    city = p.ort;
}

void BescheidpruefungWizardData::getPersonenNamen(QString& first, QString& second) const
{
    auto full = [](const TellumarPersonInfo::PersonInfo& p) { return joinNonEmpty({p.titel, p.vorname, p.name}); };
    // second is written only in this branch. For a single owner it keeps what the caller passed
    // in, so it should arrive empty.
    if (m_owner == QorServices::BesitzerBeide) {
        first = full(person(0));
        second = full(person(1));
    } else {
        first = full(person(m_owner == QorServices::BesitzerEhegatte ? 1 : 0));
    }
}

} // namespace QOR
