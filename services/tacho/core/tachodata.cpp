/*
 * Turns a gauge definition in XML into a flat list of entries and supplies the text pieces from
 * which pages are written. Each tachoblock with content becomes a BlockStart, one entry per
 * tacholine and a BlockEnd, so a page can walk the list once from front to back. The page pieces
 * are plain strings: prologue(), then rows, then epilogue(). Row texts are wrapped by label(), and
 * text from case data has to go through dataText() first.
 */
#include "tachodata.h"
#include "kcore20/data/eurotype.h"
#include "kcore20/resources/readxmldocument.h"
#include "kcore20/parser/rsparser.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include <QDomDocument>

namespace {
const char* const kSource = "services/tacho/core/tachodata";

QString childText(const QDomElement& e, const QString& tag)
{
    // A missing tag and an empty one both give an empty string, so callers cannot tell them apart.
    const QDomElement c = e.firstChildElement(tag);
    return c.isNull() ? QString() : c.text();
}

// "true" switches a flag that is off by default on; "false" one that is on by default off.
bool attrFlag(const QDomElement& e, const QString& name, bool byDefault)
{
    // The comparison is exact and other values keep the default: "TRUE" or "1" does not switch on
    // a flag that is off.
    const QString v = e.attribute(name);
    return byDefault ? v != QLatin1String("false") : v == QLatin1String("true");
}
} // namespace

void TachoDataParser(TachoEntryList& entries, const QString& documentName)
{
    QDomDocument doc;
    QOR::global::readXmlDocument(doc, documentName);
    const QDomElement data = doc.firstChildElement(QStringLiteral("tachodata"));
    // Without the root element nothing is appended, and entries the caller already had stay in the
    // list.
    if (data.isNull())
        return;
    for (QDomNode n = data.firstChild(); !n.isNull(); n = n.nextSibling()) {
        // Comments and other nodes between the blocks are passed over without a log entry.
        if (!n.isElement())
            continue;
        const QDomElement block = n.toElement();
        if (block.tagName() != QLatin1String("tachoblock")) {
            qor_logAssert(kSource, __LINE__, QStringLiteral("Tachodata-Element ohne tachoblock!"));
            continue;
        }
        // An empty block leaves no trace, not even a BlockStart.
        if (!block.hasChildNodes())
            continue;
        // Read here but stored with the BlockEnd entry.
        const bool hairline = attrFlag(block, QStringLiteral("hairline"), true);
        QString varCondition;
        const QDomElement vc = block.firstChildElement(QStringLiteral("varcondition"));
        // Type and text are packed into one string: type "a" with text "b" gives "a#T#b". Without
        // the element the string stays empty, which differs from the "#T#" of an element that has
        // neither.
        if (!vc.isNull())
            varCondition = vc.attribute(QStringLiteral("type")) + QStringLiteral("#T#") + vc.text();
        const QString condition = childText(block, QStringLiteral("condition"));
        entries << TachoEntry(BlockStart, {{TachoEntry::VarCondition, varCondition}, {TachoEntry::Condition, condition}}, {});

        const QDomElement lines = block.firstChildElement(QStringLiteral("tacholines"));
        if (lines.isNull() || !lines.hasChildNodes()) {
            // Only logged: the BlockEnd below is still added, so that starts and ends stay paired.
            qor_logAssert(kSource, __LINE__, QStringLiteral("Tachoblock-Element ohne tacholines!"));
        } else {
            for (QDomNode l = lines.firstChild(); !l.isNull(); l = l.nextSibling()) {
                if (!l.isElement() || l.toElement().tagName() != QLatin1String("tacholine"))
                    continue;
                const QDomElement line = l.toElement();
                // A tacholine without child nodes is kept as a Line with empty texts and all its
                // flags off; its attributes are not read.
                TachoEntryType type = Line;
                QMap<int, bool> f;
                QString text, variable, kategorien;
                if (line.hasChildNodes()) {
                    const QString t = line.attribute(QStringLiteral("type"));
                    // A missing or unknown type counts as a plain Line.
                    type = t == QLatin1String("headline")   ? Headline
                           : t == QLatin1String("sumline")  ? Sumline
                           : t == QLatin1String("kontblock") ? Kontblock
                                                             : Line;
                    f[TachoEntry::ForceShow] = attrFlag(line, QStringLiteral("forceShow"), false);
                    f[TachoEntry::ZweiNachkommastellen] = attrFlag(line, QStringLiteral("zweiNachkommastellen"), false);
                    f[TachoEntry::AddiereEinzelveranlagung] = attrFlag(line, QStringLiteral("addiereEinzelveranlagung"), false);
                    f[TachoEntry::ShowNegativ] = attrFlag(line, QStringLiteral("showNegativ"), false);
                    f[TachoEntry::IsGatteValue] = attrFlag(line, QStringLiteral("isGatteValue"), false);
                    f[TachoEntry::HabenPositiv] = attrFlag(line, QStringLiteral("habenPositiv"), false);
                    // This flag and showKategorieTitel are on unless the attribute says "false";
                    // the other line flags are off unless it says "true".
                    f[TachoEntry::ImGewinn] = attrFlag(line, QStringLiteral("imGewinn"), true);
                    f[TachoEntry::ShowKategorieTitel] = attrFlag(line, QStringLiteral("showKategorieTitel"), true);
                    f[TachoEntry::PercentValue] = attrFlag(line, QStringLiteral("percentValue"), false);
                    f[TachoEntry::TableValue] = attrFlag(line, QStringLiteral("tableValue"), false);
                    text = childText(line, QStringLiteral("text"));
                    variable = childText(line, QStringLiteral("variable"));
                    kategorien = childText(line, QStringLiteral("kategorien"));
                }
                // Values of TachoEntry::FlagKey, telling which flags an entry type keeps. Key 3 is
                // in neither list because it belongs to BlockEnd. A new flag must be added to one
                // of them, or it is read above and then dropped.
                static const int lineFlags[] = {0, 1, 2, 4, 5, 9, 10};
                static const int blockFlags[] = {6, 7, 8};
                QMap<int, QString> x;
                QMap<int, bool> kept;
                if (type == Headline) {
                    // A headline keeps its text alone, without variable, categories or flags.
                    x[TachoEntry::Text] = text;
                } else if (type == Kontblock) {
                    x[TachoEntry::Text] = text;
                    x[TachoEntry::Kategorien] = kategorien;
                    for (int k : blockFlags)
                        kept[k] = f.value(k, false);
                } else {
                    // Sumline and Line are stored alike and differ just in their type.
                    x[TachoEntry::Text] = text;
                    x[TachoEntry::Variable] = variable;
                    for (int k : lineFlags)
                        kept[k] = f.value(k, false);
                }
                entries << TachoEntry(type, x, kept);
            }
        }
        entries << TachoEntry(BlockEnd, {}, {{TachoEntry::HairlineFlag, hairline}});
    }
}

namespace QOR {

TachoData::~TachoData() = default;

// The base class has no page of its own, so its document is empty.
QString TachoData::toXML() { return QString(); }

QString TachoData::cdata(const QString& text)
{
    QString t = text;
    // The first section ends after "]]" and a second one begins with ">". So "a]]>b" becomes
    // "<![CDATA[a]]]]><![CDATA[>b]]>", which an XML parser reads back as "a]]>b".
    t.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    return QStringLiteral("<![CDATA[") + t + QStringLiteral("]]>");
}

QString TachoData::dataText(const QString& text)
{
    // Escaping has to come first. After the replacements below it would turn the "&" of "&#35;"
    // into "&amp;", and the code would appear as text.
    QString t = text.toHtmlEscaped();
    // The pages fill their "##...##" placeholders after the rows are written.
    t.replace(QLatin1Char('#'), QLatin1String("&#35;"));
    // "$" begins macros such as "$COLOR(...)" in the page, so one in a name must not be taken for
    // a macro.
    t.replace(QLatin1Char('$'), QLatin1String("&#36;"));
    return t;
}

QString TachoData::prologue(const QString& title, int verticalSpacing)
{
    // Leaves the page and elements tags open; epilogue() closes them, so the two belong together.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<page spacer=\"false\">\n"
                          "   <title>%1</title>\n"
                          "   <layout>\n"
                          "      <spacing type=\"horizontal\" size=\"20\"/>\n"
                          "      <spacing type=\"vertical\" size=\"%2\"/>\n"
                          "      <margin type=\"top\" size=\"10\"/>\n"
                          "      <margin type=\"left\" size=\"0\"/>\n"
                          "      <margin type=\"bottom\" size=\"10\"/>\n"
                          "      <margin type=\"right\" size=\"0\"/>\n"
                          "      <colstretch column=\"0\" stretch=\"1\"/>\n"
                          "   </layout>\n"
                          "   <elements>\n")
        .arg(cdata(title))
        .arg(verticalSpacing);
}

QString TachoData::epilogue() { return QStringLiteral("   </elements>\n</page>\n"); }

QString TachoData::label(const QString& name, const QString& align, int row, int column, int columnspan, const QString& text)
{
    // name and align go into the attributes as they are and must not contain quotes or markup.
    // Just the text is wrapped in CDATA.
    QString attrs = QStringLiteral("name=\"%1\"").arg(name);
    if (!align.isEmpty())
        attrs += QStringLiteral(" align=\"%1\"").arg(align);
    attrs += QStringLiteral(" row=\"%1\" column=\"%2\"").arg(row).arg(column);
    // A columnspan of 0 means that the attribute is left out.
    if (columnspan > 0)
        attrs += QStringLiteral(" columnspan=\"%1\"").arg(columnspan);
    // Passing both values to one arg() call fills them in a single pass, so a "%1" inside the text
    // is not taken for a placeholder.
    return QStringLiteral("      <label %1>\n         <text>%2</text>\n      </label>\n").arg(attrs, cdata(text));
}

QString TachoData::hairline(int row, int columnCount)
{
    // The row fills both "%1" places: row 4 with two columns gives the name "hairline4", row="4"
    // and columnspan="2".
    return QStringLiteral("      <hairline name=\"hairline%1\" row=\"%1\" orientation=\"horizontal\" weight=\"1\" "
                          "color=\"$COLOR(COLOR_TACHO_HAIRLINE)\" column=\"0\" columnspan=\"%2\"/>\n")
        .arg(row)
        .arg(columnCount);
}

QString TachoData::separator(int row, int columnCount)
{
    return QStringLiteral("      <separator name=\"sep_hairline%1\" row=\"%1\" type=\"space\" orientation=\"horizontal\" "
                          "size=\"$TR(OverviewPage_Seperator_Height)\" column=\"0\" columnspan=\"%2\"/>\n")
        .arg(row)
        .arg(columnCount);
}

// The text is inserted without escaping, so that it may carry markup; text from case data needs
// dataText() before.
QString TachoData::nowrap(const QString& text) { return QStringLiteral("<span style=\"whitespace-nowrap\">") + text + QStringLiteral("</span>"); }

QString TachoData::amountText(double amount, int decimals) { return EuroType::fromDouble(amount).getText(decimals, 12); }

// An empty condition shows the block without running anything. Otherwise the expression is
// executed and any result but 0 means visible.
bool TachoData::conditionVisible(const QString& condition) { return condition.isEmpty() || rs_execute(condition, nullptr) != 0; }

// With several bits in flag, one of them being set is enough.
bool TachoData::testFlag(unsigned long flag) { return (QOR::global::rs_getTestFlags() & flag) != 0; }

} // namespace QOR
