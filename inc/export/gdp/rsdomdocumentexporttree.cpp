/*
 * Builds the XML index that describes exported tables and their columns to the tax authority's
 * software. createDataSet puts the root into the document and answers its Media element, while
 * createTableElement only returns a detached table that the caller has to append. Column lists
 * arrive as strings separated by semicolons; createVariableLength pairs names with types and
 * leaves the type elements to the two free functions at the end. writeTreeFile then saves the
 * finished tree as text.
 */
#include "inc/export/gdp/rsdomdocumentexporttree.h"
#include "QorSdkCore/wholefilewriter.h"

QString rsDomDocumentExportTree::indexDocumentName()
{
    return QStringLiteral("DataSet SYSTEM \"%1\"").arg(dtdFileName());
}

rsDomDocumentExportTree::rsDomDocumentExportTree(const QString& documentName) : rsDomDocumentTreeBase(documentName) {}

int rsDomDocumentExportTree::create(const QString& nodeName, const QDomDocument& source)
{
    return rsDomDocumentTreeBase::create(nodeName, source);
}

int rsDomDocumentExportTree::createSubTree(const QString& nodeName, const QDomDocument& source)
{
    return rsDomDocumentTreeBase::createSubTree(nodeName, source);
}

// Reads into a temporary tree first and then hands that tree to the base create under the node
// name "Export".
int rsDomDocumentExportTree::readTreeFile(const QString& fileName, int flag)
{
    rsDomDocumentTreeBase other(fileName);
    other.rsDomDocumentTreeBase::readTreeFile(fileName, flag);
    rsDomDocumentTreeBase::create(QStringLiteral("Export"), other);
    return 1;
}

// Answers 1 when the whole text was written and 0 otherwise; the error text comes from the writer.
// The flag has no influence here.
int rsDomDocumentExportTree::writeTreeFile(const QString& fileName, int, QString* error)
{
    return QOR::WholeFileWriter::writeAll(fileName, toXml(), error) ? 1 : 0;
}

QDomElement rsDomDocumentExportTree::createDataSet()
{
    QDomElement dataSet = erzeugeElement(QStringLiteral("DataSet"));
    dataSet.appendChild(erzeugeElement(QStringLiteral("Version"), QStringLiteral("1.0")));
    QDomElement supplier = erzeugeElement(QStringLiteral("DataSupplier"));
    supplier.appendChild(erzeugeElement(QStringLiteral("Name")));
    supplier.appendChild(erzeugeElement(QStringLiteral("Location")));
    supplier.appendChild(erzeugeElement(QStringLiteral("Comment")));
    dataSet.appendChild(supplier);
    QDomElement media = erzeugeElement(QStringLiteral("Media"));
    media.appendChild(erzeugeElement(QStringLiteral("Name"), QStringLiteral("Datentraeger 1")));
    dataSet.appendChild(media);
    appendChild(dataSet);
    // A QDomElement is a reference to its node, so whatever the caller appends to the returned
    // Media becomes part of this document.
    return media;
}

QDomElement rsDomDocumentExportTree::createTableElement(const QString& url, const QString& name,
                                                        const QString& description, const QString& columnNames,
                                                        const QString& columnTypes)
{
    QDomElement table = erzeugeElement(QStringLiteral("Table"));
    table.appendChild(erzeugeElement(QStringLiteral("URL"), url));
    table.appendChild(erzeugeElement(QStringLiteral("Name"), name));
    table.appendChild(erzeugeElement(QStringLiteral("Description"), description));
    table.appendChild(erzeugeElement(QStringLiteral("DecimalSymbol"), QStringLiteral(",")));
    table.appendChild(erzeugeElement(QStringLiteral("DigitGroupingSymbol")));
    // Gives Range with the child From = 2, so the data start at the second record of the file.
    table.appendChild(createNestedTypeElement(*this, {QStringLiteral("Range"), QStringLiteral("From:2")}));
    table.appendChild(createVariableLength(columnNames, columnTypes));
    return table;
}

QDomElement rsDomDocumentExportTree::createVariableLength(const QString& columnNames, const QString& columnTypes)
{
    QDomElement vl = erzeugeElement(QStringLiteral("VariableLength"));
    // The two references stand for semicolon (59) and line feed (10); the data files must be
    // written with the same separators.
    vl.appendChild(erzeugeElement(QStringLiteral("ColumnDelimiter"), QStringLiteral("&#59;")));
    vl.appendChild(erzeugeElement(QStringLiteral("RecordDelimiter"), QStringLiteral("&#10;")));
    // Texts are enclosed in '"' (embedded quotes doubled), so delimiters inside them stay data.
    vl.appendChild(erzeugeElement(QStringLiteral("TextEncapsulator"), QStringLiteral("\"")));

    // Empty entries are dropped, so a trailing semicolon does no harm: "A;B;" gives two names.
    const QStringList names = columnNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList types = columnTypes.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Types are matched by position, which only works with equal counts. Three names with two
    // types make all three columns AlphaNumeric instead of shifting the types.
    const bool typed = names.size() == types.size();
    for (int i = 0; i < names.size(); ++i) {
        QDomElement col = erzeugeElement(QStringLiteral("VariableColumn"));
        col.appendChild(erzeugeElement(QStringLiteral("Name"), names[i]));
        col.appendChild(erzeugeElement(QStringLiteral("Description"), names[i]));
        if (!typed) {
            appendFlatTypeElements(*this, col, {QStringLiteral("AlphaNumeric")});
        } else {
            const QString& t = types[i];
            // The separator selects the form, and '>' and '+' must be tested before ':' because
            // their entries may contain colons. "Numeric>Accuracy:2" puts Accuracy = 2 inside
            // Numeric.
            if (t.contains(QLatin1Char('>'))) {
                col.appendChild(createNestedTypeElement(*this, t.split(QLatin1Char('>'), Qt::SkipEmptyParts)));
            } else if (t.contains(QLatin1Char('+'))) {
                // With '+' the entries become siblings in the column: "AlphaNumeric+MaxLength:40"
                // gives AlphaNumeric followed by MaxLength = 40.
                appendFlatTypeElements(*this, col, t.split(QLatin1Char('+')));
            } else {
                // Here the colon already separates the entries, so they carry no text and the
                // defaults apply: "Date:Format" gets DD.MM.YYYY and "AlphaNumeric:MaxLength" gets
                // 255.
                const QStringList parts = t.split(QLatin1Char(':'));
                if (parts[0] == QLatin1String("Date") || parts[0] == QLatin1String("Numeric"))
                    col.appendChild(createNestedTypeElement(*this, parts));
                else if (parts[0] == QLatin1String("AlphaNumeric"))
                    appendFlatTypeElements(*this, col, parts);
            }
        }
        vl.appendChild(col);
    }
    return vl;
}

namespace {
// "Tag:text" -> tag and text (the text only when there are exactly two parts).
void splitEntry(const QString& entry, QString& tag, QString& text)
{
    // "MaxLength:40" gives both values; "MaxLength" and "MaxLength:" leave the text empty, which
    // lets the callers fill in a default.
    const QStringList parts = entry.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    tag = parts.value(0);
    text = parts.size() == 2 ? parts[1] : QString();
}
} // namespace

QDomElement createNestedTypeElement(rsDomDocumentExportTree& tree, const QStringList& typeDef)
{
    QDomElement e = tree.erzeugeElement(typeDef.value(0));
    if (typeDef.size() == 1) {
        // A bare "Date" still gets its Format child; other single entries stay empty elements.
        if (typeDef[0] == QLatin1String("Date"))
            e.appendChild(tree.erzeugeElement(QStringLiteral("Format"), QStringLiteral("DD.MM.YYYY")));
        return e;
    }
    for (int i = 1; i < typeDef.size(); ++i) {
        QString tag, text;
        splitEntry(typeDef[i], tag, text);
        // The default only fills a missing text, so "Format:YYYY" keeps YYYY.
        if (text.isEmpty() && typeDef[0] == QLatin1String("Date") && tag == QLatin1String("Format"))
            text = QStringLiteral("DD.MM.YYYY");
        e.appendChild(tree.erzeugeElement(tag, text));
    }
    return e;
}

int appendFlatTypeElements(rsDomDocumentExportTree& tree, QDomElement& parent, const QStringList& typeDef)
{
    parent.appendChild(tree.erzeugeElement(typeDef.value(0)));
    for (int i = 1; i < typeDef.size(); ++i) {
        QString tag, text;
        splitEntry(typeDef[i], tag, text);
        if (text.isEmpty() && typeDef[0] == QLatin1String("AlphaNumeric") && tag == QLatin1String("MaxLength"))
            text = QStringLiteral("255");
        parent.appendChild(tree.erzeugeElement(tag, text));
    }
    // The count includes the type itself: AlphaNumeric with MaxLength answers 2. A type alone
    // answers 0 although its element was appended.
    return typeDef.size() >= 2 ? typeDef.size() : 0;
}
