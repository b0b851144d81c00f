// Macros of RepStrFuncHtmlText: the allowance summary blocks, truncation, and the filing, case
// and certificate texts.
#include "repdefinternal.h"
#include "repdefsp.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/resources/rstranslate.h"
#include "kcore20/text/stringhelper.h"
#include "kcore20/data/vezave.h"
#include "kgui20/elster/abgabechoicecore.h"
#include "kgui20/elster/abgabeglobals.h"
#include "kgui20/elster/pflichtbelege.h"
#include "kgui20/elster/qorelstercertificateinfo.h"
#include "qorservices512/besitzer.h"

using repdef::logAssert;

namespace {

// The frame of a summary block around its heading, value rows and link line.
struct ValueRow
{
    // Lines for the left cell (text) and the right cell (amount). They are macro source, so one
    // $IF may stretch over several lines of the same cell and must be closed within it.
    QStringList text;
    QStringList amount;
};

// Assembles the table as text: heading row, one row for each ValueRow, and a last row with the
// link across both columns. Macros in the pieces are only copied here, not evaluated.
QString block(const QString& heading, const QList<ValueRow>& rows, const QString& link)
{
    QString t;
    auto line = [&t](const QString& l) { t += l + QLatin1Char('\n'); };
    line(QStringLiteral("<table width=\"100%\">"));
    line(QStringLiteral("   <tr>"));
    line(QStringLiteral("      <td width=\"85%\">"));
    line(heading);
    line(QStringLiteral("      </td>"));
    line(QStringLiteral("      <td width=\"15%\">"));
    line(QStringLiteral("      </td>"));
    line(QStringLiteral("   </tr>"));
    for (const ValueRow& r : rows) {
        line(QStringLiteral("   <tr>"));
        line(QStringLiteral("      <td width=\"85%\">"));
        for (const QString& l : r.text)
            line(l);
        line(QStringLiteral("      </td>"));
        line(QStringLiteral("      <td align=\"right\" valign=\"bottom\" width=\"15%\">"));
        for (const QString& l : r.amount)
            line(l);
        line(QStringLiteral("      </td>"));
        line(QStringLiteral("   </tr>"));
    }
    line(QStringLiteral("   <tr>"));
    line(QStringLiteral("      <td colspan=\"2\" align=\"right\">"));
    line(link);
    line(QStringLiteral("      </td>"));
    line(QStringLiteral("   </tr>"));
    line(QStringLiteral("</table>"));
    return t;
}

// The parameter has three parts separated by commas: the name for the heading, the path under
// which the fields lie, and the target of the dialog link. The fields are read by the generated
// macros, not by this function.
QString disabilityBlock(const QString& param)
{
    QString p1, rest, p2, p3;
    StringHelper::separateSave(param, QStringLiteral(","), p1, rest);
    StringHelper::separateSave(rest, QStringLiteral(","), p2, p3);
    const QString lump = p2 + QStringLiteral("\\aa10_AufteilungEhegattenAnteilPauschal[0]");
    // A path that contains Ki0001 belongs to a child and uses the child's own field; other paths
    // use the general one.
    const QString survivors = p2 + QLatin1Char('\\') +
                              (p2.contains(QLatin1String("Ki0001")) ? QStringLiteral("aa10_KindHinterbliebenenPauschbetrag[0]")
                                                                    : QStringLiteral("aa10_HinterbliebendePauschale"));
    // In $IF the semicolons separate condition, first branch and second branch, so those at the
    // end of the text lines are syntax and not punctuation. An additional semicolon in a sentence
    // would shift the branches. The amount cells have no second branch and therefore stay empty
    // when the value is 0.
    const QList<ValueRow> rows = {
        {{QStringLiteral("         $IF(get(%1)!=0;").arg(lump), QStringLiteral("            Der Behinderten-Pauschbetrag beträgt;"),
          QStringLiteral("            Es wird kein Behinderten-Pauschbetrag gewährt."), QStringLiteral("         )")},
         {QStringLiteral("         $IF(get(%1)!=0;").arg(lump), QStringLiteral("            $GET(%1) $CUR").arg(lump), QStringLiteral("         )")}},
        {{QStringLiteral("         $IF(get(%1)!=0;").arg(survivors),
          QStringLiteral("            Es wird eine Hinterbliebenenpauschale gewährt in Höhe von;"),
          QStringLiteral("            Es wird keine Hinterbliebenenpauschale berücksichtigt."), QStringLiteral("         )")},
         {QStringLiteral("         $IF(get(%1)!=0;").arg(survivors), QStringLiteral("            $GET(%1) $CUR").arg(survivors),
          QStringLiteral("         )")}},
    };
    // The target must match one of the two paths exactly to be labelled as the personal data of
    // the taxpayer or the spouse; any other target is labelled as a child.
    QString linkText = QStringLiteral("         zum Kind");
    if (p3 == QLatin1String("AA[M]\\AA0001"))
        linkText = QStringLiteral("         zu den persönlichen Daten $des_VEZAVEPFLICHTIGEN");
    else if (p3 == QLatin1String("AA[M]\\AA0006"))
        linkText = QStringLiteral("         zu den persönlichen Daten $des_EHEPARTNERS");
    return block(QStringLiteral("         <b>Angaben zur Behinderung für ") + p1 + QStringLiteral("</b>"), rows,
                 QStringLiteral("         $DLGSUB(") + p3 + QStringLiteral(",<span style=\"white-space:nowrap\">") + linkText +
                     QStringLiteral("         </span>)"));
}

// Builds the block for one child, where k is the child's number as text and sub (8 to 11) selects
// the allowance. The text cell and the amount cell test the same fields in opposite directions, so
// a changed condition has to be changed in both, or a sentence announces an amount that is not
// shown.
QString childBlock(int sub, const QString& k)
{
    // For k = 2 the path ends in Ki0001_{2}.
    const QString kp = QStringLiteral("Ki_[M]\\Ki0000_\\Ki0001_{") + k + QLatin1Char('}');
    // f gives the get(...) form used inside conditions, g the $GET(...) form that puts the value
    // into the text.
    auto f = [&kp](const char* field) { return QStringLiteral("get(") + kp + QLatin1Char('\\') + QLatin1String(field) + QLatin1Char(')'); };
    auto g = [&kp](const char* field) { return QStringLiteral("$GET(") + kp + QLatin1Char('\\') + QLatin1String(field) + QLatin1Char(')'); };
    QString title;
    ValueRow row;
    switch (sub) {
    case 8:
        title = QStringLiteral("Ausbildungsfreibetrag");
        // Two nested $IF: first the entitlement, then whether there is an amount. The last line
        // closes both with "))".
        row.text = QStringList{QStringLiteral("         $IF(%1==0;").arg(f("ki1_darfAusbildungsfreibetrag")),
                    QStringLiteral("            Die Voraussetzungen für die Gewährung eines Ausbildungsfreibetrags sind nicht erfüllt.;"),
                    QStringLiteral("            $IF(%1==0;").arg(f("ki1_SonderbedarfBerufsausbildung")),
                    QStringLiteral("               Es ist kein zu berücksichtigender Ausbildungsfreibetrag vorhanden.;"),
                    QStringLiteral("               Der abzugsfähige Ausbildungsfreibetrag beträgt"), QStringLiteral("         ))")};
        // Both tests of the text cell negated and joined, so the amount appears only beside the
        // sentence that introduces it.
        row.amount = QStringList{QStringLiteral("         $IF(%1!=0 && %2!=0;").arg(f("ki1_darfAusbildungsfreibetrag"), f("ki1_SonderbedarfBerufsausbildung")),
                      QStringLiteral("            %1 $CUR").arg(g("ki1_SonderbedarfBerufsausbildung")), QStringLiteral("         )")};
        break;
    case 9:
        title = QStringLiteral("Schulgeld");
        row.text = QStringList{QStringLiteral("         $IF(%1==0;").arg(f("ki1_hatKinderfreibetrag")),
                    QStringLiteral("            Die Voraussetzungen für einen Ansatz von Schulgeld sind nicht erfüllt.;"),
                    QStringLiteral("            $IF(%1==0 || %2==0;").arg(f("ki1_hatSchulgeld"), f("ki1_Schulgeld")),
                    QStringLiteral("               Es wurde kein Schulgeld gezahlt, das steuerlich anerkannt wird.;"),
                    QStringLiteral("               Die eingetragenen Aufwendungen betragen"), QStringLiteral("         ))")};
        // Three fields must be non-zero here because the text cell has a refusal for the first one
        // and another for either of the other two.
        row.amount = QStringList{QStringLiteral("         $IF(%1!=0 && %2!=0 && %3!=0;").arg(f("ki1_hatKinderfreibetrag"), f("ki1_hatSchulgeld"), f("ki1_Schulgeld")),
                      QStringLiteral("            <nobr>%1 $CUR</nobr>").arg(g("ki1_Schulgeld")), QStringLiteral("         )")};
        break;
    case 10:
        title = QStringLiteral("Kinderbetreuungskosten");
        // This allowance has no separate entitlement test; the amount alone decides between the
        // two sentences.
        row.text = QStringList{QStringLiteral("         $IF(%1!=0;").arg(f("ki1_Kinderbetreuungskosten")),
                    QStringLiteral("            Die zu berücksichtigenden Kinderbetreuungskosten betragen;"),
                    QStringLiteral("            Es wurden keine zu berücksichtigenden Kinderbetreuungskosten erfasst."), QStringLiteral("         )")};
        row.amount = QStringList{QStringLiteral("         $IF(%1!=0;").arg(f("ki1_Kinderbetreuungskosten")),
                      QStringLiteral("            %1 $CUR").arg(g("ki1_Kinderbetreuungskosten")), QStringLiteral("         )")};
        break;
    // Reached with sub 11. This block shows a period instead of an amount, so its right cell
    // carries no $CUR.
    default: {
        title = QStringLiteral("Entlastungsbetrag");
        // The refusal needs the first flag to be 0 and at least one of the other three to be 0 as
        // well. With the first flag set, the others do not matter; with all three others set, the
        // first does not.
        const QString none = QStringLiteral("%1==0 && (%2==0 || %3==0 || %4==0)")
                                 .arg(f("ki1_darfEntlastungsbetragAlleinerziehende"), f("ki1_istAlleinerziehender"),
                                      f("ki1_KindHaushaltzuhoerig"), f("ki1_WohnungGemeldet"));
        const QString months = f("ki1_EntlastungsbetragBeruecksichtigungsmonate");
        row.text = QStringList{QStringLiteral("         $IF(%1;").arg(none),
                    QStringLiteral("            Die Voraussetzungen für einen Ansatz des Entlastungsbetrags sind nicht erfüllt.;"),
                    QStringLiteral("            $IF(%1==;").arg(months),
                    QStringLiteral("               Es ist kein Berücksichtigungszeitraum für den Ansatz des Entlastungsbetrags vorhanden.;"),
                    QStringLiteral("               Der Zeitraum für die Gewährung des Entlastungsbetrags umfasst"), QStringLiteral("         ))")};
        // Reuses the two conditions in negated form; the brackets around the first are needed
        // because it contains && and ||.
        row.amount = QStringList{QStringLiteral("         $IF(!(%1) && !(%2==);").arg(none, months),
                      QStringLiteral("            <span style=\"white-space:nowrap\">%1</span>").arg(g("ki1_EntlastungsbetragBeruecksichtigungsmonate")),
                      QStringLiteral("         )")};
        break;
    }
    }
    // Uses the child's first name if there is one, otherwise the number: k = 2 gives "das 2.
    // Kind".
    const QString heading = QStringLiteral("         <b>") + title + QStringLiteral(" für $IF(get(") + kp + QStringLiteral("\\ki1_Vorname)!=;$GET(") +
                            kp + QStringLiteral("\\ki1_Vorname);das ") + k + QStringLiteral(". Kind)</b>");
    // The link addresses the child in the AA tree, while the values above come from the Ki_ tree;
    // both use the same number.
    return block(heading, {row},
                 QStringLiteral("         $DLGSUB(AA[M]\\KI0000\\KI0001{") + k + QStringLiteral("},<span style=\"white-space:nowrap\">zum Kind</span>)"));
}

// A length parameter of the truncation macros; 0 when it is no positive number (asserted).
int truncationLength(const QString& text, const char* macro)
{
    // An empty text, "12a" or a number beyond the range of int fails here; 0 and negative numbers
    // are caught by the second check. Callers only need to test for a result above 0.
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    if (!ok) {
        logAssert(__LINE__, QStringLiteral("%1: Längen-String %2 konnte nicht in Zahl umgewandelt werden.").arg(QLatin1String(macro), text));
        return 0;
    }
    if (n <= 0) {
        logAssert(__LINE__, QStringLiteral("%1: Länge sollte > 0 sein.").arg(QLatin1String(macro)));
        return 0;
    }
    return n;
}

QString truncateText(const QString& param)
{
    QString text, length;
    StringHelper::separate(param, QStringLiteral(","), text, length, false, 0);
    const int n = truncationLength(length, "TRUNCATETEXT");
    // An unusable length leaves the text uncut, unlike truncateVar, which then gives nothing. With
    // "Steuer" and 3 the result is "Ste"; a length beyond the end returns the whole text.
    return n > 0 ? text.left(n) : text;
}

// Takes "name,length,html" and reads the variable itself instead of receiving its value. A bad
// length, a missing data object and an unknown name are each logged and give an empty text.
QString truncateVar(RepNode* node, const QString& param)
{
    QString name, rest, length, html;
    StringHelper::separate(param, QStringLiteral(","), name, rest, false, 0);
    StringHelper::separate(rest, QStringLiteral(","), length, html, false, 0);
    // Only exactly "1" sets the flag for the encoding; a missing third part counts as 0.
    const int flags = html == QLatin1String("1") ? 1 : 0;
    const int n = truncationLength(length, "$TRUNCATEVAR");
    if (n <= 0)
        return QString();
    // The node's own data object has priority. Only without one is it looked up by the name in the
    // parse structure, in the project the node belongs to.
    DatenBase* e = node->getDBPtr();
    parseStruct* ps = node->getPS();
    if (!e && ps) {
        Vezave* root = GetVezavePtrGlobal(projektIndexOfRepNode(node));
        e = root ? root->GetDB(ps->getName(), false, true, false, false) : nullptr;
    }
    if (!e) {
        logAssert(__LINE__, QStringLiteral("$TRUNCATEVAR: Kein Datenbase-Pointer."));
        return QString();
    }
    const Variable* var = e->vars().find(name);
    if (!var) {
        logAssert(__LINE__, QStringLiteral("$TRUNCATEVAR: Variable nicht gefunden."));
        return QString();
    }
    const QString value = var->toQString(0, QString()).left(n);
    // Encoded after the cut, so that no entity is cut in half; never read as macros.
    if (ps && ps->getOutputFormat() == RepFormatHtml)
        return rs_protectMacroData(StringHelper::encodeHtmlEntities(value, flags));
    // Reached for formats other than HTML and also when the node has no parse structure; the
    // node's own output format then decides how the value is written.
    return rs_macroDataText(value, node->outputFormat());
}

// Picks the translation key by the kind of filing. The _GV text is the default: it also applies
// without a PersonenList, and when query 4 is true but not both declarations are filed. With kxa
// set the same choice gets a prefix, for example KXA_FREIZEICHNUNGSDOKUMENT_ZV.
QString releaseDocumentText(RepNode* node, bool kxa)
{
    const ProjektIndex pi = projektIndexOfRepNode(node);
    PersonenList* pl = PN(pi);
    QString key = QStringLiteral("FREIZEICHNUNGSDOKUMENT_GV");
    // Every question is asked of the text's own case.
    if (pl && pl->isStpflVeranlagung_Abgabe(2))
        key = QStringLiteral("FREIZEICHNUNGSDOKUMENT_ZV");
    else if (pl && pl->isStpflVeranlagung_Abgabe(4) && pl->getBeideErklaerungenAbgabe())
        key = QStringLiteral("FREIZEICHNUNGSDOKUMENT_EV");
    return rs_translate(kxa ? QStringLiteral("KXA_") + key : key, nullptr);
}

QString filingChoice(const QString& param)
{
    // Empty parts are kept so that the element word stays in second place even when the owner is
    // empty, as in ",ICON". Parts after the second are ignored.
    const QStringList parts = param.split(QLatin1Char(','), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() < 2)
        return QString();
    const QorServices::BesitzerType owner = QorServices::Besitzer::fromString(parts.at(0).trimmed(), 0);
    const QString word = parts.at(1).trimmed();
    using C = QOR::AbgabeChoiceCore;
    // The words are compared with exact case; an unknown one, such as "icon", is passed on as
    // Kein.
    C::AbgabeElement element = C::Kein;
    if (word == QLatin1String("ICON"))
        element = C::Icon;
    else if (word == QLatin1String("TITLE"))
        element = C::Title;
    else if (word == QLatin1String("DESCRIPTION"))
        element = C::Description;
    else if (word == QLatin1String("COMMAND"))
        element = C::Command;
    return C::instance()->getAbgabeChoiceElement(owner, element, 0, false);
}

// Finds the text location for a keyword, ignoring case and surrounding blanks. On false the
// location has not been written, so callers must return before using it. The full parameter only
// serves the log message.
bool deadlineLocation(const QString& keyword, const QString& param, QOR::AbgabeGlobals::AbgabefristTextLocation& location)
{
    using G = QOR::AbgabeGlobals;
    const QString k = keyword.trimmed().toUpper();
    static const struct
    {
        const char* word;
        G::AbgabefristTextLocation location;
    } table[] = {{"VORBEREITEN", G::VORBEREITEN}, {"ABGEBEN", G::ABGEBEN}, {"UMSATZVEZAVE", G::UMSATZVEZAVE},
                 {"GEWERBEVEZAVE", G::GEWERBEVEZAVE}, {"FESTSTELLUNG", G::FESTSTELLUNG}};
    for (const auto& e : table)
        if (k == QLatin1String(e.word)) {
            location = e.location;
            return true;
        }
    logAssert(__LINE__, QStringLiteral("GETABGABEFRISTTITLE - Unbekannter Parameter %1").arg(param));
    return false;
}

// Sub 16 gives the title and takes the whole parameter as keyword; sub 17 gives the text and
// accepts a switch after the keyword.
QString deadlineText(int sub, const QString& param)
{
    QOR::AbgabeGlobals::AbgabefristTextLocation location;
    QString title, text;
    if (sub == 16) {
        if (!deadlineLocation(param, param, location))
            return QString();
        QOR::AbgabeGlobals::getAbgabefristText(location, title, text, true);
        return title;
    }
    QString keyword, switchText;
    StringHelper::separate(param, QStringLiteral(","), keyword, switchText, false, 0);
    if (!deadlineLocation(keyword, param, location))
        return QString();
    const QString s = switchText.trimmed().toLower();
    // The deadline is left out only for "false" or "0" in any case; a missing or different switch
    // keeps it. "ABGEBEN, False" therefore gives the text without it.
    const bool withDeadline = !(s == QLatin1String("false") || s == QLatin1String("0"));
    QOR::AbgabeGlobals::getAbgabefristText(location, title, text, withDeadline);
    return text;
}

QString mandatoryReceipts(RepNode* node, const QString& param)
{
    const QStringList parts = param.split(QLatin1Char(','), Qt::SkipEmptyParts, Qt::CaseSensitive);
    // Owner 3 applies when the parameter has no entry at all, as with an empty text or a lone
    // comma, and is also the fallback given for the name lookup. Only the first entry is used.
    const QorServices::BesitzerType owner =
        parts.isEmpty() ? QorServices::BesitzerType(3) : QorServices::Besitzer::fromString(parts.first(), 3);
    const QOR::Pflichtbelege receipts(owner, projektIndexOfRepNode(node));
    return receipts.isEmpty() ? QString() : receipts.getPflichtbelegeText();
}

QString certificateText(int sub, const QString& param)
{
    const qorElsterCertificateInfo info;
    // A blank parameter gives an empty text without a log entry, whereas one that is not a number
    // is logged.
    if (param.simplified().isEmpty())
        return QString();
    bool ok = false;
    const int index = param.toInt(&ok, 10);
    if (!ok) {
        logAssert(__LINE__, QStringLiteral("l_ok"),
                  QStringLiteral("Index des Zertifikats konnte nicht in Zahl gewandelt werden: [arg:%1]").arg(param));
        return QString();
    }
    if (!info.exists())
        return QString();
    // Sub 20 asks about a certificate that has expired, sub 21 about one that will expire soon.
    return sub == 20 ? info.getExpiredInfoText(index) : info.getExpiredSoonInfoText(index);
}

} // namespace

// Runs the macro chosen by the node's action number and stores its text as the node's destination.
// Blocks from 6 and 8 to 11 still contain macros, while the truncation results are protected so
// that data in them is not read as macros.
void RepStrFuncHtmlText(RepNode* node, const QString& param)
{
    if (!node)
        return;
    node->setDone(false);
    // Clearing comes before the dispatch, so a case that sets nothing (empty parameter in 12 and
    // 13, no reasons in 18, unknown number) leaves no earlier result behind.
    node->clearDest();
    const int sub = node->getAction();
    switch (sub) {
    case 6:
        node->setDest(disabilityBlock(param));
        break;
    case 7:
    case 22:
        node->setDest(releaseDocumentText(node, sub == 22));
        break;
    case 8:
    case 9:
    case 10:
    case 11:
        node->setDest(childBlock(sub, param));
        break;
    case 12:
        // The parameter was expanded already (data in it encoded); the cut text is not expanded again.
        if (!param.isEmpty())
            node->setDest(rs_protectMacroData(truncateText(param)));
        break;
    case 13:
        if (!param.isEmpty())
            node->setDest(truncateVar(node, param));
        break;
    case 14:
        node->setDest(filingChoice(param));
        break;
    case 15:
        node->setDest(QOR::global::getFallUuid(projektIndexOfRepNode(node)));
        break;
    case 16:
    case 17:
        node->setDest(deadlineText(sub, param));
        break;
    case 18: {
        QString reasons;
        // The reasons are taken over only when the call answers true.
        if (QOR::AbgabeGlobals::getPflichtveranlagungGruende(reasons))
            node->setDest(reasons);
        break;
    }
    case 19:
        node->setDest(mandatoryReceipts(node, param));
        break;
    case 20:
    case 21:
        node->setDest(certificateText(sub, param));
        break;
    default:
        break;
    }
}
