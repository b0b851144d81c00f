#pragma once
#include <QDomDocument>
#include <QDomElement>
#include <QString>

// A DOM document with the framework's helpers for building, finding and saving a tree.
class rsDomDocumentTreeBase : public QDomDocument
{
public:
    // A name of the form 'Root SYSTEM "file.dtd"' gives the document that type declaration.
    explicit rsDomDocumentTreeBase(const QString& documentName);
    virtual ~rsDomDocumentTreeBase();

    virtual int create(const QString& nodeName, const QDomDocument& source);
    virtual int createSubTree(const QString& nodeName, const QDomDocument& source);
    virtual QDomNode append(const QDomNode& node);
    virtual int readTreeFile(const QString& fileName, int flag);
    // Saves the document as UTF-8 XML; answers 1 when the file was written whole.
    virtual int writeTreeFile(const QString& fileName, int flag, QString* error = nullptr);

    // An element with a text; a text that is one character reference ("&#59;") is kept as that
    // reference in the saved file.
    QDomElement erzeugeElement(const QString& tag, const QString& text = QString(),
                               const QString& attrName = QString(), const QString& attrValue = QString());
    // The first element of that name below parent (the whole document when parent is null);
    // with a non-empty text only one whose text matches.
    QDomElement getNode(const QString& name, const QDomElement& parent = QDomElement(),
                        const QString& text = QString()) const;

    QString documentName() const { return m_name; }
    QByteArray toXml() const;

private:
    QString m_name;
};
