/*
 * Finds a definition file, parses it and hands it to the caller only when the whole parse
 * succeeded. Each failure is logged and returns false.
 */
#include "kcore20/resources/readxmldocument.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/rslog.h"
#include <QDomDocument>
#include <QFile>

bool QOR::global::readXmlDocument(QDomDocument& doc, const QString& name)
{
    const QString file = name.toLower() + QStringLiteral(".xml");
    // The name is a definition name, never a path.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String(".."))) {
        rs_logError(QStringLiteral("Definition \"%1\": ungültiger Name").arg(name));
        return false;
    }
    QString path = QOR_ApplicationDirectories::getFilenameInResourceDir(QStringLiteral("def/") + file);
    // The built-in copy is used only when the folder has no such file; a damaged file there is an
    // error, not a reason to fall back.
    if (path.isEmpty() || !QFile::exists(path))
        path = QStringLiteral(":/def/") + file;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        rs_logError(QStringLiteral("Definition %1 nicht lesbar").arg(name));
        return false;
    }
    // Parsing into a second document of the same doctype name leaves doc as the caller passed it
    // when the parse fails.
    QDomDocument read(doc.doctype().name());
    QString error;
    int line = 0, column = 0;
    if (!read.setContent(&f, &error, &line, &column)) {
        rs_logError(QStringLiteral("Definition %1 beschädigt (%2, Zeile %3: %4)").arg(name, path).arg(line).arg(error));
        return false;
    }
    doc = read;
    return true;
}
