// Macros of the ELSTER filing, the optional modules, the links and the news.
#include "repdefinternal.h"
#include "repdefsp.h"
#include "vezave/assfunckont.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/program/modititle.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/resources/rstranslate.h"
#include "kcore20/text/stringhelper.h"
#include "kcore20/options/tellumarparameter.h"
#include "kgui20/help/newsmanager.h"
#include "kgui20/elster/qorelstercore.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kimp20/rsuxbimport.h"
#include "qorservices512/besitzer.h"
#include "kcore20/text/zprintstring.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "kgui20/dialogs/rsplausicollector.h"
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

using repdef::logAssert;

// ---------------------------------------------------------------------------------------------
// ELSTER

namespace {

// Looks up one property of the last matching filing by name through Qt's meta-object, so a macro
// can ask for a readable Q_PROPERTY of qorAbgabeDaten without a branch for it here. The parameter
// is "name" or "name,owner". An empty result means either that there is no such filing or that the
// property could not be read; only the second case is logged.
QString lastFilingProperty(RepNode* node, const QString& param)
{
    const QStringList parts = param.split(QLatin1Char(','), Qt::KeepEmptyParts, Qt::CaseSensitive);
    // Owner 0 means no restriction: further down it selects the getLastAbgabe overload that takes
    // no owner.
    const QorServices::BesitzerType owner =
        parts.size() > 1 ? QorServices::Besitzer::fromString(parts.at(1).trimmed(), 0) : QorServices::BesitzerType(0);
    using D = qorAbgabeDaten;
    QList<D::Vorgangstyp> kinds;
    // Action 5000 looks at kinds 1 and 8, action 5100 at kind 2. Action 5200 lands in the default
    // branch and searches all three, so the last filing of either sort wins.
    switch (node->getAction()) {
    case 5000: kinds = {D::Vorgangstyp(1), D::Vorgangstyp(8)}; break;
    case 5100: kinds = {D::Vorgangstyp(2)}; break;
    default: kinds = {D::Vorgangstyp(1), D::Vorgangstyp(8), D::Vorgangstyp(2)}; break;
    }
    // The filings of the text's own case.
    const AbgabeContainer filings(projektIndexOfRepNode(node));
    const D last = owner != 0 ? filings.getLastAbgabe(kinds, owner) : filings.getLastAbgabe(kinds);
    // This return comes before the name is checked, so a misspelled property name is logged only
    // for a case that already has a matching filing.
    if (last.isEmpty())
        return QString();
    const QString name = parts.isEmpty() ? QString() : parts.first().trimmed();
    const QMetaObject& mo = D::staticMetaObject;
    // An empty name goes straight to -1 and so takes the same logged exit as an unknown one.
    const int i = name.isEmpty() ? -1 : mo.indexOfProperty(name.toLocal8Bit().constData());
    if (i < 0 || !mo.property(i).isReadable()) {
        logAssert(__LINE__, QStringLiteral("Q_PROPERTY ") + name +
                                QStringLiteral(" nicht in qorAbgabeDaten gefunden. Gegebenenfalls bitte ergänzen. Funktion wird abgebrochen."));
        return QString();
    }
    // The filing is a plain value with a static meta-object, not a QObject, so it is read with
    // readOnGadget from its address.
    const QVariant value = mo.property(i).readOnGadget(&last);
    QString text;
    // Two kinds of value need their own conversion. The time goes through zDateTime to get the
    // program's own format, and a bool becomes "1" or "0" because QVariant::toString would give
    // "true" or "false".
    if (name == QLatin1String("zeitpunkt"))
        text = zDateTimeFromVariant(value).getString(QString());
    else if (value.type() == QVariant::Bool)
        text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    else
        text = value.toString();
    return rs_macroDataText(text, node->outputFormat());
}

} // namespace

// Entry point of the ELSTER macros; the action number picks the answer. The destination is cleared
// first, so a branch that only logs leaves an empty text, except action 500, which puts in its own
// fallback.
void RepStrFuncElster(RepNode* node, const QString& param)
{
    if (!node)
        return;
    node->setDone(false);
    node->clearDest();
    switch (node->getAction()) {
    case 500: {
        // The fallback length is set before the lookup. An unknown field id is logged and keeps
        // 999, so a text that uses the result as a length still gets a number.
        node->setDest(QStringLiteral("999"));
        const ElsterAPI::DataRecordInfo info = qorElsterCore().getRecordInfo(ElsterAPI::DataRecordRequest(param, 0, 0));
        if (info.isEmpty())
            logAssert(__LINE__, QStringLiteral("RepStrFuncEricFelder: Feldkennung ") + param + QStringLiteral(" nicht gefunden."));
        else
            node->setDest(QString::number(info.getMaxValueLength()));
        break;
    }
    case 2000: {
        const QStringList parts = param.split(QLatin1Char(','), Qt::KeepEmptyParts, Qt::CaseSensitive);
        // Two or three parts are accepted, and the first two must not be empty. The third, the
        // link, is optional and is not used in the texts below.
        if (parts.size() < 2 || parts.size() > 3 || parts.at(0).isEmpty() || parts.at(1).isEmpty()) {
            logAssert(__LINE__, QStringLiteral("RepStrFuncElster:GET_TEXT_ELSTER_SIG_BELEGE_NOTWENDIG Funktion erwartet 3 Paramter: bool "
                                               "isBelegeNotwendig, bool isFormularAnlagenNotwendig, string link_href_Value (optional)."));
            break;
        }
        // QVariant reads a string as false when it is empty, "0" or "false", and as true
        // otherwise. The second flag is tested first below, so "1,1" gives the mandatory text,
        // "1,0" the other one and "0,0" leaves the destination empty.
        const bool receipts = QVariant(parts.at(0)).toBool();
        const bool attachments = QVariant(parts.at(1)).toBool();
        if (attachments)
            node->setDest(QStringLiteral("<p>Ihre Angaben erfordern zwingend, dass für die Bearbeitung Ihrer Erklärung noch Belege "
                                         "eingereicht werden. Deshalb ist eine Abwahl dieses Punktes nicht möglich. </p>"));
        else if (receipts)
            node->setDest(QStringLiteral("<p>Mit dieser Einstellung teilen Sie der Finanzverwaltung mit, dass Sie keine zusätzlichen") +
                          QStringLiteral(" Belege zur Bearbeitung Ihrer Steuererklärung nachreichen.</p>") + QStringLiteral("<p>") +
                          QStringLiteral("<b>Achtung</b><br>") +
                          QStringLiteral(" Für einige der Belege besteht eine gesetzliche Vorlagepflicht.<br>") + QStringLiteral("</p>"));
        break;
    }
    case 5000:
    case 5100:
    case 5200:
        node->setDest(lastFilingProperty(node, param));
        break;
    default:
        logAssert(__LINE__, QStringLiteral("RepStrFuncElster: Nicht unterstützte Aktion."));
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Modules and links

void RepStrFuncFabu(RepNode* node, const QString& param)
{
    if (!node)
        return;
    node->setDone(false);
    if (node->getAction() != 1)
        return;
    int kind = 0;
    node->setDest(rs_macroDataText(callFabuParser(param, true, kind), node->outputFormat()));
}

// Answers with the short code of the running program variant. The patterns are tested in order, so
// OVL wins if both should match, and a program that matches neither gets an empty text.
void RepStrFuncLhvKuerzel(RepNode* node, const QString&)
{
    if (!node)
        return;
    if (rsOptionsGlobal::isProg(QStringLiteral("*_OVL")))
        node->setDest(QStringLiteral("OVL"));
    else if (rsOptionsGlobal::isProg(QStringLiteral("*_UXB")))
        node->setDest(QStringLiteral("UXB"));
    else
        node->clearDest();
}

// Fills in the client information of the main window. The destination stays empty without a main
// window or outside MV mode, so the macro can stand in texts shared by all program variants.
void RepStrFuncMvMandant(RepNode* node, const QString&)
{
    if (!node)
        return;
    node->setDone(false);
    if (node->getAction() != 1)
        return;
    node->clearDest();
    rsCommonMainWindow* window = rs_getCommonMainWindow();
    // The window delivers finished HTML, so the text is only protected against macro expansion
    // here and not converted with the output format as plain data is.
    if (window && rs_getConstTellumarParameterPtr()->isMVMode())
        node->setDest(rs_protectMacroData(window->getMandantInfoHtml(true)));
}

// Gives the account name of the cloud login, or an empty text when there is no access manager or
// nobody is logged in.
void RepStrFuncZuzudidozar(RepNode* node, const QString&)
{
    if (!node)
        return;
    node->setDone(false);
    node->clearDest();
    if (node->getAction() != 1)
        return;
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (cloud && cloud->isLoggedIn())
        node->setDest(rs_macroDataText(cloud->accountName(), node->outputFormat()));
}

// Builds icon names for the navigation. Action 14 takes "image,flag" and action 22 a decimal mode
// number; other actions leave the destination empty.
void RepStrFuncNaviIcon(RepNode* node, const QString& param)
{
    if (!node)
        return;
    node->setDone(false);
    node->clearDest();
    switch (node->getAction()) {
    case 14: {
        // The default image serves an empty parameter; otherwise the parameter supplies both the
        // image and the flag.
        QString image = QStringLiteral("sm_vezave.png"), flag;
        if (!param.isEmpty())
            StringHelper::separate(param, QStringLiteral(","), image, flag, false, 0);
        const bool big = flag == QLatin1String("1");
        if (rsOptionsGlobal::isProg(QStringLiteral("VQ_*_KEP*")))
            image = big ? QStringLiteral("_sm_kep_24.png") : QStringLiteral("_sm_kep.png");
        else if (big)
            image.prepend(QLatin1Char('_'));
        // The name lands in a link: data, never macros or markup.
        node->setDest(rs_macroDataText(big ? image : QStringLiteral("rsfile:///") + image, node->outputFormat()));
        break;
    }
    case 22: {
        bool ok = false;
        // Base 10 is fixed, so a hexadecimal mode such as "0x10" does not parse. An empty or
        // unreadable mode gives the general icon instead of a lookup with mode 0.
        const unsigned long mode = param.toULong(&ok, 10);
        node->setDest(param.isEmpty() || !ok ? QStringLiteral("icon:VEZAVEN") : QOR::global::rs_modi2ModiIcon(mode, 1));
        break;
    }
    default:
        break;
    }
}

// Action 1 reports the connection as "1" or "0", so a text can test it before using action 2, the
// client information. Unknown actions leave the destination as it was.
void RepStrFuncUxb(RepNode* node, const QString&)
{
    if (!node)
        return;
    node->setDone(false);
    rsUxbImport* uxb = rsUxbImport::instance();
    switch (node->getAction()) {
    case 1:
        node->setDest(uxb->isConnected() ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    case 2:
        // Cleared before the connection test, so that a lost connection gives an empty text and
        // not an earlier result.
        node->clearDest();
        if (uxb->isConnected())
            node->setDest(rs_macroDataText(uxb->getMandantInfo(1), node->outputFormat()));
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// News

namespace {

// Every text taken from a news item passes through here on its way into the markup. The format is
// fixed to HTML because the builders below write HTML whatever the node's output format is.
QString newsText(const QString& text) { return rs_macroDataText(text, RepFormatHtml); }

// The anchor of an item: only web addresses, opened in the browser; other schemes ("slot:",
// "rsfile:", "file:") would reach the program's own link handling.
QString newsAnchor(const QString& link)
{
    // Strict parsing rejects malformed addresses instead of repairing them. A link without a
    // scheme has an empty one and so gets no anchor either.
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (link.isEmpty() || !url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    // Only the opening tag is returned. The caller must close it, and only when the result is not
    // empty, or the markup becomes unbalanced.
    return QStringLiteral("<a style=\"display:block;margin:0px;padding:0px;text-decoration:none;outline:none !important;\" href=\"%1\">")
        .arg(newsText(url.toString(QUrl::FullyEncoded)));
}

// Builds the replacement text for an empty list of news. The frame class comes from the caller,
// since the two layouts use different style classes.
QString newsState(const QOR::NewsManager& m, const QString& frameClass)
{
    // The order matters: a disabled manager shows its own hint even if it also holds an error. An
    // enabled one without items and without an error counts as still loading.
    const QString key = !m.isEnabled() ? QStringLiteral("news_disabled_hint")
                        : m.hasError() ? QStringLiteral("news_loading_error")
                                       : QStringLiteral("news_loading_hint");
    // The class name also steers the layout: a class containing "fade", as the block layout
    // passes, puts a line break in front of the paragraph.
    return QStringLiteral("<div class=\"%1\">").arg(frameClass) +
           (frameClass.contains(QLatin1String("fade")) ? QStringLiteral("<br />") : QString()) + QStringLiteral("<p>") +
           rs_translate(key, nullptr) + QStringLiteral("</p>") + QStringLiteral("</div>");
}

// Block layout: one div per item, with the whole content inside the link if there is one. Empty
// fields are left out here, whereas newsTable writes its cells even for empty fields.
QString newsBlocks(const QVector<QOR::NewsData>& items)
{
    QString t;
    for (const QOR::NewsData& n : items) {
        QString text = n.getText();
        // Cutting starts above 203 characters but goes down to 197 plus three dots. A text of 203
        // characters stays whole and one of 204 shrinks to 200, so no text is cut just to save
        // fewer characters than the dots need. The cut must come before newsText, or it could
        // split an escaped character.
        if (text.size() > 203)
            text = text.left(197) + QStringLiteral("...");
        const QString anchor = newsAnchor(n.getPlainReadMoreLink());
        t += QStringLiteral("<div class=\"news-entry fade-item\">\n");
        t += anchor;
        if (!n.getDate().isEmpty())
            t += QStringLiteral("<p class=\"news-date\">") + newsText(n.getDate()) + QStringLiteral("</p>\n");
        if (!n.getHeader().isEmpty())
            t += QStringLiteral("<p class=\"news-header\">") + newsText(n.getHeader()) + QStringLiteral("</p>\n");
        if (!text.isEmpty())
            t += QStringLiteral("<p class=\"news-content\">") + newsText(text) + QStringLiteral("</p>\n");
        // The visible "read more" text and the link target are separate fields of the item, so
        // this line can appear even when newsAnchor refused the link.
        if (!n.getReadMoreLink().isEmpty())
            t += QStringLiteral("<p class=\"news-readmore\">") + newsText(n.getReadMoreLink()) + QStringLiteral("</p>\n");
        // Tied to the anchor text itself, not to the item's link, because a refused link has no
        // opening tag to close.
        if (!anchor.isEmpty())
            t += QStringLiteral("</a>");
        t += QStringLiteral("</div>\n");
    }
    return t;
}

// Table layout: one row with one cell per item and the text at full length, without the cut made
// in newsBlocks.
QString newsTable(const QVector<QOR::NewsData>& items)
{
    QString t = QStringLiteral("<table class=\"overlaytable\">\n") + QStringLiteral("<tbody>\n");
    for (int i = 0; i < items.size(); ++i) {
        const QOR::NewsData& n = items.at(i);
        const QString anchor = newsAnchor(n.getPlainReadMoreLink());
        t += QStringLiteral("<tr>\n");
        // The first row is tested before the last, so a single item gets the "first" class. With
        // three items the classes are first, plain and last.
        t += i == 0                    ? QStringLiteral("<td class=\"overlaycellfirst\">\n")
             : i == items.size() - 1 ? QStringLiteral("<td class=\"overlaycelllast\">\n")
                                       : QStringLiteral("<td class=\"overlaycell\">\n");
        t += anchor;
        t += QStringLiteral("<div class=\"news-date\">") + newsText(n.getDate()) + QStringLiteral("</div>\n");
        t += QStringLiteral("<div class=\"resulttitle\">") + newsText(n.getHeader()) + QStringLiteral("</div>\n");
        t += QStringLiteral("<div class=\"resulttext\" style=\"white-space:initial; height: auto; overflow: auto;\">\n") +
             QStringLiteral("<p class=\"news-content\">") + newsText(n.getText()) + QStringLiteral("</p>") + QStringLiteral("</div>\n");
        t += QStringLiteral("<div class=\"resulttext news-readmore\" style=\"white-space:initial; height: auto; overflow: auto;\">") +
             newsText(n.getReadMoreLink()) + QStringLiteral("</div>\n");
        if (!anchor.isEmpty())
            t += QStringLiteral("</a>");
        t += QStringLiteral("</td>\n") + QStringLiteral("</tr>\n");
    }
    return t + QStringLiteral("</tbody>") + QStringLiteral("</table>\n");
}

} // namespace

// Entry point of the news macro: action 1 gives the block layout, action 2 the table. For program
// type 11, for other actions and without a news manager the text stays empty.
void RepStrFuncNews(RepNode* node, const QString&)
{
    if (!node)
        return;
    node->clearDest();
    if (rs_getConstTellumarParameterPtr()->getProgramType() == 11)
        return;
    const int sub = node->getAction();
    if (sub != 1 && sub != 2)
        return;
    QOR::NewsManager* m = QOR::GlobalNewsManager::instance();
    if (!m)
        return;
    // A disabled manager is not asked for items. The empty list then leads to newsState, which
    // finds out again why it is empty and picks the matching hint.
    const QVector<QOR::NewsData> items = m->isEnabled() ? QOR::getFromXml(*m) : QVector<QOR::NewsData>();
    const bool blocks = sub == 1;
    if (items.isEmpty())
        node->setDest(newsState(*m, blocks ? QStringLiteral("news-no-news disable-fading fade-item") : QStringLiteral("news-no-news")));
    else
        node->setDest(blocks ? newsBlocks(items) : newsTable(items));
}

// ---------------------------------------------------------------------------------------------
// Notes

namespace {

// Makes the key by which RepStrFuncNotizen recognises a note it has already listed. For the path
// "Gef_[M]" the record's name is left out, so its records share one key, "Gef__M__note". Other
// paths include the name: "Aa_[M]" with "x" gives "Aa__M__xnote".
QString noteKey(const rsPlausiInfo& r)
{
    // Static, so the expression is compiled once and not for each record.
    static const QRegularExpression other(QStringLiteral("[^A-Za-z_0-9]"));
    QString key = r.dataPath == QLatin1String("Gef_[M]") ? r.dataPath + QStringLiteral("_note")
                                                        : r.dataPath + QLatin1Char('_') + r.name + QStringLiteral("note");
    return key.replace(other, QStringLiteral("_"));
}

// Writes the rows as a table of their own with their own column layout. Callers set font and
// weight on the print string before the call, so the order of setFont, bold and writeTable must be
// kept.
void writeTable(zPrintString& out, const QString& layout, const QList<psRow>& rows, bool header = false)
{
    psTable t(layout, 0, 0, 0, 3);
    for (const psRow& r : rows)
        header ? t.appendHeader(r) : t.append(r);
    t.toPrintString(out);
}

// Turns a list of texts into a row, one cell per text. The number of texts should match the
// columns of the layout the row is written with.
psRow cells(const QStringList& texts)
{
    psRow r(QString(), QColor(), 0, 0, QColor(), 0);
    for (const QString& t : texts)
        r << t;
    return r;
}

} // namespace

// Collects the notes of the text's case and prints them grouped under the first title of their
// navigation path. The optional parameter limits the list to one owner. A wrong parameter is
// logged and leaves the text empty.
void RepStrFuncNotizen(RepNode* node, const QString& param)
{
    if (!node)
        return;
    node->setDone(false);
    node->clearDest();
    if (node->getAction() != 1)
        return;
    const QStringList parts = param.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // 3 stands for no restriction and is also what parameter 2 gives. The parameter counts from 0
    // and the tree from 1, so "0" becomes filter 1 and "1" filter 2.
    int filter = 3;
    if (parts.size() > 1) {
        logAssert(__LINE__, QStringLiteral("RepStrFuncNotizen GETNOTIZENRTF: es wird z.Z. nur 1 Paramter untersützt. Funktion wird abgebrochen."));
        return;
    }
    if (parts.size() == 1) {
        bool ok = false;
        const int n = parts.first().toInt(&ok, 10);
        if (!ok || n < 0 || n > 2) {
            logAssert(__LINE__, QStringLiteral("RepStrFuncNotizen GETNOTIZENRTF: Im 1 Paramter muss eine Zahl für den Besitzer angegeben "
                                               "werden. Funktion wird abgebrochen."));
            return;
        }
        filter = n + 1;
    }

    zPrintString out;
    out.setFont(16, 0);
    writeTable(out, QStringLiteral("L0,L300"), {cells({QString(), QString()})});

    QList<rsPlausiInfo> records;
    rsPlausiCollector::collectMarkierteDialoge(records, projektIndexOfRepNode(node));
    rsNaviTreeBase_* tree = rs_getNaviTree();
    QSet<QString> listed, headings;
    for (const rsPlausiInfo& r : records) {
        // The collector's list can hold other kinds of record too, so only those whose kind
        // contains "note", in either case, go on.
        if (!r.kind.toLower().contains(QLatin1String("note")))
            continue;
        const QString key = noteKey(r);
        if (listed.contains(key))
            continue;
        // Remembered before the checks below, so a second record with the same key is skipped even
        // when the first one was then left out.
        listed.insert(key);
        // Without a navigation tree there is no node for a record, and no note is listed. Notes on
        // pages that are hidden in the tree are dropped as well.
        rsNaviNode* n = tree ? tree->getNodeByDataPath(QorServices::NaviPath(r.dataPath), nullptr) : nullptr;
        if (!n || !n->isVisible())
            continue;
        // A node with show owner 3 belongs to both and passes each filter. With filter 1, nodes
        // with owner 1 or 3 stay and those with owner 2 go.
        if (filter != 3 && n->getShowOwner() != 3 && n->getShowOwner() != filter)
            continue;
        // The path is split so that its first title becomes the heading and the rest a grey line
        // above the note: "A>B>C" gives the heading "A" and the line "B > C".
        const QStringList titles = n->getTitlePath(QStringLiteral(">")).split(QLatin1Char('>'), Qt::SkipEmptyParts);
        const QString restPath = titles.size() < 2 ? QString() : titles.mid(1).join(QStringLiteral(" > "));
        // A heading is written when its title first appears. Later records with that title get
        // none, even if others came in between, so the grouping relies on the order the collector
        // delivers. Each heading but the first has two blank rows in front of it.
        if (!titles.isEmpty() && !headings.contains(titles.first())) {
            if (!headings.isEmpty()) {
                out.setFont(14, 0);
                writeTable(out, QStringLiteral("L%1,L%2,L%3").arg(0).arg(0).arg(174),
                           {cells({QString(), QString(), QString()}), cells({QString(), QString(), QString()})});
                out.setFont(16, 0);
            }
            out.bold(true);
            writeTable(out, QStringLiteral("L%1,L%2").arg(0).arg(174), {cells({QString(), titles.first()})}, true);
            out.bold(false);
            headings.insert(titles.first());
        }
        const int k = titles.isEmpty() ? 0 : 1;
        // The widths add up to 174 in both cases, the same as the heading table. With titles k is
        // 1 and gives 3, 3 and 168; without titles it gives 0, 0 and 174.
        const QString layout = QStringLiteral("L%1,L%2,L%3").arg(3 * k).arg(3 * k).arg(6 * (29 - k));
        out.setFont(14, 0);
        QList<psRow> pathRows{cells({QString(), QString(), QString()})};
        if (!restPath.isEmpty()) {
            psRow grey = cells({QString(), QString(), restPath});
            grey.setFontColor(QColor(75, 75, 75, 255));
            pathRows << grey;
        }
        writeTable(out, layout, pathRows);
        // Back to 16 after the smaller path rows, for the note itself and for the next heading,
        // which relies on this size.
        out.setFont(16, 0);
        // Long notes are cut to 1000 characters and marked with three dots, which come on top of
        // the limit.
        const QString text = r.message.size() > 1000 ? r.message.left(1000) + QStringLiteral("...") : r.message;
        writeTable(out, layout, {cells({QString(), QString(QChar(0x2022)), text})});
    }
    // The notes are the user's text: escaped by the builder and never read as macros.
    node->setDest(rs_protectMacroData(out.toString()));
}
