#include "kgui20/dataview/rsdomdocumenttreebase.h"
#include "QorSdkCore/filesystemhelper.h"
#include <QFile>
#include <QRegularExpression>

rsDomDocumentTreeBase::rsDomDocumentTreeBase(const QString& documentName)
    : QDomDocument(documentName), m_name(documentName)
{
    appendChild(createProcessingInstruction(QStringLiteral("xml"),
                                            QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
}

rsDomDocumentTreeBase::~rsDomDocumentTreeBase() = default;

int rsDomDocumentTreeBase::create(const QString& nodeName, const QDomDocument& source)
{
    QDomElement root = documentElement();
    if (root.isNull()) {
        root = createElement(nodeName);
        appendChild(root);
    }
    for (QDomNode n = source.documentElement(); !n.isNull(); n = n.nextSibling())
        root.appendChild(importNode(n, true));
    return 1;
}

int rsDomDocumentTreeBase::createSubTree(const QString& nodeName, const QDomDocument& source)
{
    return create(nodeName, source);
}

QDomNode rsDomDocumentTreeBase::append(const QDomNode& node) { return appendChild(node); }

int rsDomDocumentTreeBase::readTreeFile(const QString& fileName, int)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return setContent(&f) ? 1 : 0;
}

QByteArray rsDomDocumentTreeBase::toXml() const
{
    // Indenting puts blanks around a character reference, which would become part of the text.
    QString xml = toString(2);
    static const QRegularExpression padded(QStringLiteral(">\\s*(&#x?[0-9A-Fa-f]+;)\\s*</"));
    xml.replace(padded, QStringLiteral(">\\1</"));
    return xml.toUtf8();
}

int rsDomDocumentTreeBase::writeTreeFile(const QString& fileName, int, QString* error)
{
    return QOR::FileSystemHelper::writeFile(fileName, toXml(), error) ? 1 : 0;
}

QDomElement rsDomDocumentTreeBase::erzeugeElement(const QString& tag, const QString& text, const QString& attrName,
                                                  const QString& attrValue)
{
    QDomElement e = createElement(tag);
    if (!attrName.isEmpty())
        e.setAttribute(attrName, attrValue);
    static const QRegularExpression charRef(QStringLiteral("^&(#[0-9]+|#x[0-9A-Fa-f]+);$"));
    const QRegularExpressionMatch m = charRef.match(text);
    if (m.hasMatch())
        e.appendChild(createEntityReference(m.captured(1)));
    else if (!text.isEmpty())
        e.appendChild(createTextNode(text));
    return e;
}

QDomElement rsDomDocumentTreeBase::getNode(const QString& name, const QDomElement& parent, const QString& text) const
{
    const QDomNodeList list = parent.isNull() ? elementsByTagName(name) : parent.elementsByTagName(name);
    for (int i = 0; i < list.size(); ++i) {
        QDomElement e = list.at(i).toElement();
        if (text.isEmpty() || e.text() == text)
            return e;
    }
    return QDomElement();
}
