#include "inc/export/gdp/gdpduindex.h"
#include "inc/export/gdp/gdpdueur.h"
#include "inc/export/gdp/gdpduexportinfo.h"
#include "inc/export/gdp/gdpdufabu.h"
#include "inc/export/gdp/rsdomdocumentexporttree.h"
#include "QorSdkCore/filesystemhelper.h"
#include "kcore20/globalinst.h"
#include "kkont20/kontofactory.h"
#include "kkont20/kontoglobal.h"
#include "kkont20/qorgobd.h"
#include "qorplatformapi512/clock.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    const QString target = exportFolder + QLatin1Char('/') + fileName;
    return QOR::FileSystemHelper::createFileFromQRC(QStringLiteral(":/gdpdu/%1").arg(resource), target, false, true,
                                                    error);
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

int writeGdpduIndexXml(GDPDUExportInfo* job)
{
    rsDomDocumentExportTree tree(rsDomDocumentExportTree::indexDocumentName());
    tree.createDataSet();
    const QString indexPath = QStringLiteral("%1/%2/%3").arg(job->m_BaseDir, gdpduExportFolderName(),
                                                             QStringLiteral("index.xml"));
    const QString exportDir = QStringLiteral("%1/%2").arg(job->m_BaseDir, gdpduExportFolderName());

    int count = 0;
    for (int slot = 0; slot < 2 && slot < job->m_Years.size(); ++slot) {
        if (job->m_Years[slot].m_Selected != 1)
            continue;
        if (job->m_ExportKind == GDPDUExportInfo::KindEur)
            count += exportGdpduEur(job, slot, nullptr, &tree);
        else if (job->m_ExportKind == GDPDUExportInfo::KindFabu)
            count += exportGdpduFabu(job, slot, nullptr, &tree);
    }
    // After a failure no index of an earlier export may stay behind: it could describe files
    // that are gone or were not written again.
    auto fail = [&](const QString& error) {
        if (!error.isEmpty())
            job->m_Errors << error;
        if (QFileInfo::exists(indexPath) && !QFile::remove(indexPath))
            job->m_Errors << QStringLiteral("Die veraltete Datei \"%1\" konnte nicht entfernt werden.")
                                 .arg(QDir::toNativeSeparators(indexPath));
        return -1;
    };
    if (count <= 0)
        return job->m_Errors.isEmpty() ? count : fail(QString());

    // The DTD first: an index is only written beside its DTD.
    QString error;
    if (!copyGdpduDocument(exportDir, 0, &error))
        return fail(error);
    if (!tree.writeTreeFile(indexPath, 1, &error))
        return fail(error);
    if (!copyGdpduDocument(exportDir, job->m_ExportKind == GDPDUExportInfo::KindFabu ? 1 : 2, &error))
        return fail(error);
    // Lock the books only after a complete export.
    if (job->m_ExportKind == GDPDUExportInfo::KindEur && job->m_Errors.isEmpty())
        lockExportedBookings();
    return count;
}
