#include "inc/export/gdp/gdpduindex.h"
#include "inc/export/gdp/gdpdueur.h"
#include "inc/export/gdp/gdpduexportinfo.h"
#include "inc/export/gdp/gdpdufabu.h"
#include "inc/export/gdp/rsdomdocumentexporttree.h"
#include "QorSdkCore/wholefilewriter.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/winapikernel.h"
#include "kcore20/text/boundedxml.h"
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

bool copyGdpduDocument(const QString& exportFolder, int which, QString* error)
{
    QString resource;
    QString fileName;
    switch (which) {
    case 0:
        resource = QStringLiteral("GDPDU_01082002_DTD");
        fileName = rsDomDocumentExportTree::dtdFileName();
        break;
    case 1:
        resource = QStringLiteral("FABU_FELDDOKUMENTATION_PDF");
        fileName = QStringLiteral("Fahrtenbuch-Felddokumentation-20-03-2019.pdf");
        break;
    case 2:
        resource = QStringLiteral("EUR_FELDDOKUMENTATION_PDF");
        fileName = QStringLiteral("EUR-Felddokumentation-2020-09-22.pdf");
        break;
    default:
        return true;
    }
    QFile source(QStringLiteral(":/gdpdu/%1").arg(resource));
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Die Programmdatei \"%1\" fehlt.").arg(fileName);
        return false;
    }
    // A file of the same name left by an earlier export is replaced.
    return QOR::WholeFileWriter::writeAll(exportFolder + QLatin1Char('/') + fileName, source.readAll(), error);
}

namespace {
// Leaf texts that an indenting writer would spoil (a line feed, a blank) and the delimiters go
// back out as character references, so a kept table reads as it was written.
void appendKeptText(rsDomDocumentExportTree& tree, QDomElement& e, const QString& text)
{
    const bool delimiter = e.tagName().endsWith(QLatin1String("Delimiter"));
    if (!delimiter && !text.trimmed().isEmpty()) {
        e.appendChild(tree.createTextNode(text));
        return;
    }
    for (const QChar c : text)
        e.appendChild(tree.createEntityReference(QStringLiteral("#%1").arg(c.unicode())));
}

// Copies the element the reader stands on, with all it holds, into the tree. Text between child
// elements is layout and dropped; the text of a leaf element is kept exactly.
QDomElement copyElement(QXmlStreamReader& r, rsDomDocumentExportTree& tree)
{
    QDomElement e = tree.createElement(r.name().toString());
    for (const QXmlStreamAttribute& a : r.attributes())
        e.setAttribute(a.qualifiedName().toString(), a.value().toString());
    QString text;
    bool hasChildren = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            hasChildren = true;
            e.appendChild(copyElement(r, tree));
        } else if (r.isCharacters()) {
            text += r.text();
        } else if (r.isEndElement()) {
            break;
        }
    }
    if (!hasChildren && !text.isEmpty())
        appendKeptText(tree, e, text);
    return e;
}

// The table descriptions of an index already in the export folder that still name a file there,
// copied into tree, so that an export of the other data set (or year) does not leave them
// undescribed. False when the file is there but cannot be read.
bool earlierTables(const QString& indexPath, const QString& exportDir, rsDomDocumentExportTree& tree,
                   QList<QDomElement>& tables)
{
    if (!QFileInfo::exists(indexPath))
        return true;
    // The copy below follows the index's structure: only an index within the bounds gets there.
    QByteArray bytes;
    if (!QOR::BoundedXml::readBytes(indexPath, bytes, nullptr, QOR::XmlBounds().maxBytes) || !QOR::BoundedXml::check(bytes))
        return false;
    QXmlStreamReader r(bytes);
    QList<QDomElement> found;
    bool dataSet = false;
    bool media = false;
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            if (depth == 1) {
                dataSet = r.name() == QLatin1String("DataSet");
                if (!dataSet)
                    return false;
            } else if (depth == 2 && r.name() == QLatin1String("Media")) {
                media = true;
            } else if (depth == 3 && media && r.name() == QLatin1String("Table")) {
                found << copyElement(r, tree);
                --depth;
            }
        } else if (r.isEndElement()) {
            if (depth == 2)
                media = false;
            --depth;
        }
    }
    if (r.hasError() || !dataSet)
        return false;
    for (const QDomElement& t : found) {
        const QString url = t.firstChildElement(QStringLiteral("URL")).text();
        const bool plainName = !url.isEmpty() && QFileInfo(url).fileName() == url && !url.contains(QLatin1Char('\\'))
                               && url != QLatin1String("..") && url != QLatin1String(".");
        const bool described =
            !t.firstChildElement(QStringLiteral("VariableLength")).firstChildElement(QStringLiteral("VariableColumn")).isNull();
        if (plainName && described && QFileInfo(exportDir + QLatin1Char('/') + url).isFile())
            tables << t;
    }
    return true;
}
} // namespace

namespace {
// Copies the files and folders of from into to that to does not hold yet; false with the reason.
bool carryOver(const QString& from, const QString& to, const QSet<QString>& skip, QString* error)
{
    QStringList todo{QString()};
    while (!todo.isEmpty()) {
        const QString rel = todo.takeLast();
        const QDir dir(rel.isEmpty() ? from : from + QLatin1Char('/') + rel);
        for (const QFileInfo& fi : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString name = rel.isEmpty() ? fi.fileName() : rel + QLatin1Char('/') + fi.fileName();
            const QString target = to + QLatin1Char('/') + name;
            if ((rel.isEmpty() && skip.contains(fi.fileName())) || fi.isSymLink() || QFileInfo::exists(target))
                continue;
            if (fi.isDir()) {
                if (!QDir().mkpath(target)) {
                    if (error)
                        *error = QStringLiteral("Das Verzeichnis \"%1\" konnte nicht angelegt werden.").arg(QDir::toNativeSeparators(target));
                    return false;
                }
                todo << name;
            } else if (fi.isFile() && !QOR::WholeFileWriter::copy(fi.absoluteFilePath(), target, error)) {
                return false;
            }
        }
    }
    return true;
}

// The work and set-aside folders that exports of ended processes left beside the export folder
// (a killed run); those of running processes are theirs.
void removeLeftovers(const QString& baseDir)
{
    const QString prefix = QStringLiteral(".") + gdpduExportFolderName() + QLatin1Char('.');
    const QDir base(baseDir);
    for (const QFileInfo& fi : base.entryInfoList({prefix + QStringLiteral("*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (fi.isSymLink())
            continue;
        const QString rest = fi.fileName().mid(prefix.size());
        if (!rest.startsWith(QLatin1String("neu-")) && !rest.startsWith(QLatin1String("alt-")))
            continue;
        bool ok = false;
        const qint64 pid = rest.mid(4).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid() || QorPlatformApi::WinApi::Kernel::isProcessAlive(pid))
            continue;
        if (!QDir(fi.absoluteFilePath()).removeRecursively())
            rs_logWarning(QStringLiteral("GDPdU: der Rest \"%1\" eines abgebrochenen Exports konnte nicht entfernt werden")
                              .arg(fi.absoluteFilePath()));
    }
}

// The work folder becomes the export folder; the earlier one goes only once the new one is in place.
bool swapIn(const QString& work, const QString& exportDir, QString* error)
{
    const QString aside = QFileInfo(exportDir).absolutePath() + QStringLiteral("/.") + gdpduExportFolderName()
                          + QStringLiteral(".alt-%1").arg(QCoreApplication::applicationPid());
    QDir(aside).removeRecursively();
    const bool hadEarlier = QFileInfo(exportDir).isDir();
    if (hadEarlier && !QDir().rename(exportDir, aside)) {
        if (error)
            *error = QStringLiteral("Der vorhandene Export in \"%1\" konnte nicht ersetzt werden.").arg(QDir::toNativeSeparators(exportDir));
        return false;
    }
    if (!QDir().rename(work, exportDir)) {
        if (hadEarlier)
            QDir().rename(aside, exportDir);
        if (error)
            *error = QStringLiteral("Der Export konnte nicht nach \"%1\" gelegt werden.").arg(QDir::toNativeSeparators(exportDir));
        return false;
    }
    if (hadEarlier && !QDir(aside).removeRecursively())
        rs_logWarning(QStringLiteral("GDPdU: der ersetzte Export \"%1\" konnte nicht ganz entfernt werden").arg(aside));
    return true;
}
} // namespace

int writeGdpduIndexXml(GDPDUExportInfo* job)
{
    rsDomDocumentExportTree tree(rsDomDocumentExportTree::indexDocumentName());
    QDomElement media = tree.createDataSet();
    const QString exportDir = QStringLiteral("%1/%2").arg(job->m_BaseDir, gdpduExportFolderName());
    const QString indexPath = exportDir + QStringLiteral("/index.xml");
    // Everything is built in a fresh folder beside the export folder and replaces it whole only
    // when every table, the index and its documents are written: a failed run leaves the earlier
    // export exactly as it was.
    const QString work = job->m_BaseDir + QStringLiteral("/.") + gdpduExportFolderName()
                         + QStringLiteral(".neu-%1").arg(QCoreApplication::applicationPid());
    QDir(work).removeRecursively();
    if (!job->m_BaseDir.isEmpty() && QFileInfo(job->m_BaseDir).isDir())
        removeLeftovers(job->m_BaseDir);
    struct WorkFolder
    {
        QString path;
        ~WorkFolder()
        {
            if (!path.isEmpty())
                QDir(path).removeRecursively();
        }
    } cleanup;
    if (QFileInfo::exists(exportDir) && !QFileInfo(exportDir).isDir()) {
        job->m_Errors << QStringLiteral("Das Verzeichnis \"%1\" konnte nicht angelegt werden.").arg(QDir::toNativeSeparators(exportDir));
        return -1;
    }
    if (!job->m_BaseDir.isEmpty() && QFileInfo(job->m_BaseDir).isDir()) {
        if (!QDir().mkpath(work)) {
            job->m_Errors << QStringLiteral("Das Verzeichnis \"%1\" konnte nicht angelegt werden.").arg(QDir::toNativeSeparators(exportDir));
            return -1;
        }
        cleanup.path = work;
        job->m_WorkDir = work;
    }

    QList<QDomElement> earlier;
    const bool earlierReadable = earlierTables(indexPath, exportDir, tree, earlier);

    int count = 0;
    for (int slot = 0; slot < 2 && slot < job->m_Years.size(); ++slot) {
        if (job->m_Years[slot].m_Selected != 1)
            continue;
        if (job->m_ExportKind == GDPDUExportInfo::KindEur)
            count += exportGdpduEur(job, slot, nullptr, &tree);
        else if (job->m_ExportKind == GDPDUExportInfo::KindFabu)
            count += exportGdpduFabu(job, slot, nullptr, &tree);
    }
    job->m_WorkDir.clear();
    // After a failure no unreadable index of an earlier export may stay behind; a readable one
    // is left as it was, and so is every file of the earlier export.
    auto fail = [&](const QString& error) {
        if (!error.isEmpty())
            job->m_Errors << error;
        // The work folder is gone when the user reads the message: it names the export folder.
        for (QString& e : job->m_Errors)
            e.replace(QDir::toNativeSeparators(work), QDir::toNativeSeparators(exportDir)).replace(work, exportDir);
        if (!earlierReadable && QFileInfo::exists(indexPath) && !QFile::remove(indexPath))
            job->m_Errors << QStringLiteral("Die veraltete Datei \"%1\" konnte nicht entfernt werden.")
                                 .arg(QDir::toNativeSeparators(indexPath));
        return -1;
    };
    if (count <= 0 && job->m_Errors.isEmpty())
        return count;
    if (!job->m_Errors.isEmpty())
        return fail(QString());

    // The tables of this run first, then those of the earlier index this run does not describe
    // (the user's choice to replace the earlier export drops its tables of this kind).
    QSet<QString> described;
    for (QDomElement t = media.firstChildElement(QStringLiteral("Table")); !t.isNull();
         t = t.nextSiblingElement(QStringLiteral("Table")))
        described.insert(t.firstChildElement(QStringLiteral("URL")).text());
    QSet<QString> dropped;
    for (const QDomElement& t : earlier) {
        const QString url = t.firstChildElement(QStringLiteral("URL")).text();
        if (job->m_ReplaceEarlier && job->isReplacedFile(url)) {
            dropped.insert(url);
            continue;
        }
        if (!described.contains(url)) {
            media.appendChild(t);
            described.insert(url);
        }
    }
    if (described.isEmpty())
        return fail(QString());

    // What else the earlier export folder holds moves along; the index and documents are new.
    QString error;
    QSet<QString> skip = dropped;
    skip << QStringLiteral("index.xml");
    if (job->m_ReplaceEarlier)
        for (const QString& f : QDir(exportDir).entryList(QDir::Files))
            if (job->isReplacedFile(f))
                skip << f;
    if (QFileInfo(exportDir).isDir() && !carryOver(exportDir, work, skip, &error))
        return fail(error);
    // The DTD first: an index is only written beside its DTD.
    if (!copyGdpduDocument(work, 0, &error))
        return fail(error);
    if (!tree.writeTreeFile(work + QStringLiteral("/index.xml"), 1, &error))
        return fail(error);
    if (!copyGdpduDocument(work, job->m_ExportKind == GDPDUExportInfo::KindFabu ? 1 : 2, &error))
        return fail(error);
    if (!swapIn(work, exportDir, &error))
        return fail(error);
    cleanup.path.clear();
    if (!earlierReadable)
        job->m_Notes << QStringLiteral("Die vorhandene Datei \"index.xml\" war nicht lesbar und wurde ersetzt.");
    // The export locks nothing: locking the books is the year-end command, with its warning.
    return count;
}
