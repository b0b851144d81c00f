#include "inc/export/gdp/gdpduindex.h"
#include "inc/export/gdp/gdpdueur.h"
#include "inc/export/gdp/gdpduexportinfo.h"
#include "inc/export/gdp/gdpdufabu.h"
#include "inc/export/gdp/rsdomdocumentexporttree.h"
#include "QorSdkCore/wholefilewriter.h"
#include "kcore20/globalinst.h"
#include "kkont20/kontofactory.h"
#include "kkont20/kontoglobal.h"
#include "kkont20/qorgobd.h"
#include "qorplatformapi512/clock.h"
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
// Moves the GoBD lock date forward to the end of the tax year, or to today while the year runs.
void lockExportedBookings()
{
    KontoGlobal* konto = KontoFactory::activeKonto();
    if (!konto || !konto->isFestschreibungMoeglich())
        return;
    const QDate today = QorPlatformApi::Clock::today();
    const QDate current = QOR::QorGoBD::getFestgeschriebenBis(nullptr);
    if (current.isValid() && current >= today)
        return;
    const QDate yearEnd(QOR::global::GetGlobal()->getVezavejahr_4(0), 12, 31);
    QOR::QorGoBD::setFestgeschriebenBis(yearEnd < today ? yearEnd : today, nullptr, true);
}
} // namespace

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
    QFile f(indexPath);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader r(&f);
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

int writeGdpduIndexXml(GDPDUExportInfo* job)
{
    rsDomDocumentExportTree tree(rsDomDocumentExportTree::indexDocumentName());
    QDomElement media = tree.createDataSet();
    const QString indexPath = QStringLiteral("%1/%2/%3").arg(job->m_BaseDir, gdpduExportFolderName(),
                                                             QStringLiteral("index.xml"));
    const QString exportDir = QStringLiteral("%1/%2").arg(job->m_BaseDir, gdpduExportFolderName());

    QList<QDomElement> earlier;
    const bool earlierReadable = earlierTables(indexPath, exportDir, tree, earlier);
    const bool earlierIndex = earlierReadable && QFileInfo::exists(indexPath);

    int count = 0;
    for (int slot = 0; slot < 2 && slot < job->m_Years.size(); ++slot) {
        if (job->m_Years[slot].m_Selected != 1)
            continue;
        if (job->m_ExportKind == GDPDUExportInfo::KindEur)
            count += exportGdpduEur(job, slot, nullptr, &tree);
        else if (job->m_ExportKind == GDPDUExportInfo::KindFabu)
            count += exportGdpduFabu(job, slot, nullptr, &tree);
    }
    // After a failure no unreadable index of an earlier export may stay behind; a readable one
    // is left as it was.
    auto fail = [&](const QString& error) {
        if (!error.isEmpty())
            job->m_Errors << error;
        if (!earlierIndex && QFileInfo::exists(indexPath) && !QFile::remove(indexPath))
            job->m_Errors << QStringLiteral("Die veraltete Datei \"%1\" konnte nicht entfernt werden.")
                                 .arg(QDir::toNativeSeparators(indexPath));
        return -1;
    };
    if (count <= 0 && job->m_Errors.isEmpty())
        return count;
    // A failed export leaves a readable earlier index as it was: it describes the files that were
    // there before, and a failed table keeps its earlier file.
    if (earlierIndex && !job->m_Errors.isEmpty())
        return -1;

    // The tables of this run first, then those of the earlier index this run does not describe.
    QSet<QString> described;
    for (QDomElement t = media.firstChildElement(QStringLiteral("Table")); !t.isNull();
         t = t.nextSiblingElement(QStringLiteral("Table")))
        described.insert(t.firstChildElement(QStringLiteral("URL")).text());
    for (const QDomElement& t : earlier) {
        const QString url = t.firstChildElement(QStringLiteral("URL")).text();
        if (!described.contains(url)) {
            media.appendChild(t);
            described.insert(url);
        }
    }
    if (described.isEmpty())
        return fail(QString());

    // The DTD first: an index is only written beside its DTD.
    QString error;
    if (!copyGdpduDocument(exportDir, 0, &error))
        return fail(error);
    if (!tree.writeTreeFile(indexPath, 1, &error))
        return fail(error);
    if (!earlierReadable)
        job->m_Notes << QStringLiteral("Die vorhandene Datei \"index.xml\" war nicht lesbar und wurde ersetzt.");
    if (!copyGdpduDocument(exportDir, job->m_ExportKind == GDPDUExportInfo::KindFabu ? 1 : 2, &error))
        return fail(error);
    // A partial export is a failed one: the index describes what was written, the books stay open.
    if (!job->m_Errors.isEmpty())
        return -1;
    if (job->m_ExportKind == GDPDUExportInfo::KindEur)
        lockExportedBookings();
    return count;
}
