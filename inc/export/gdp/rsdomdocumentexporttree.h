#pragma once
#include "kgui20/dataview/rsdomdocumenttreebase.h"
#include <QStringList>

// The index document "index.xml" of an export for the tax authority's data access.
class rsDomDocumentExportTree : public rsDomDocumentTreeBase
{
public:
    static QString dtdFileName() { return QStringLiteral("gdpdu-01-08-2002.dtd"); }
    // 'DataSet SYSTEM "gdpdu-01-08-2002.dtd"'
    static QString indexDocumentName();

    explicit rsDomDocumentExportTree(const QString& documentName = indexDocumentName());

    int create(const QString& nodeName, const QDomDocument& source) override;
    int createSubTree(const QString& nodeName, const QDomDocument& source) override;
    int readTreeFile(const QString& fileName, int flag) override;
    int writeTreeFile(const QString& fileName, int flag, QString* error = nullptr) override;

    // DataSet with Version, DataSupplier and Media; answers Media.
    QDomElement createDataSet();
    QDomElement createTableElement(const QString& url, const QString& name, const QString& description,
                                   const QString& columnNames, const QString& columnTypes);
    QDomElement createVariableLength(const QString& columnNames, const QString& columnTypes);
};

// An element with children, from a type definition such as {"Numeric", "Accuracy:2"}.
QDomElement createNestedTypeElement(rsDomDocumentExportTree& tree, const QStringList& typeDef);
// Appends typeDef[0] and its further entries as siblings into parent; answers the entry count when
// there are two or more, else 0.
int appendFlatTypeElements(rsDomDocumentExportTree& tree, QDomElement& parent, const QStringList& typeDef);
