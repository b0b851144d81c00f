#pragma once
#include "kcore20/resources/readxmldocument.h"
#include <QDomDocument>

// The GUI side's reader of definition documents; the same documents as readXmlDocument.
class rsXmlDocument
{
public:
    static bool readXml(QDomDocument& doc, const QString& name) { return QOR::global::readXmlDocument(doc, name); }
};
