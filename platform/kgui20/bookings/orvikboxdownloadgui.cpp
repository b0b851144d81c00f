#include "kgui20/bookings/orvikboxdownloadgui.h"

namespace QOR {

bool OrvikBoxDownloadGui::downloadPDFDocument(OrvikBoxDownloadProgress* progress, const QSharedPointer<BoxItem>& item,
                                              OrvikBoxDownloadResponse& response, bool* canceled)
{
    response = OrvikBoxDownloadResponse();
    if (!item || item->getDocuments().isEmpty()) {
        response.error = rsCloudAccessManager::Error::fromType(rsCloudAccessManager::Error::NotFound);
        return false;
    }
    if (canceled && *canceled)
        return false;
    if (progress)
        progress->start(QStringLiteral("Beleg wird geladen..."));
    const BoxDocument document = item->getDocuments().first();
    QString path;
    response.error = rsCloudAccessManager::getInstance()->downloadDocument(
        FinanzenStatus::Brelquist, item->getID(), document.getDocumentId(), document.getFileTitle(), path);
    if (progress)
        progress->finish();
    if (!response.error.isOk() || path.isEmpty())
        return false;
    response.filePath = path;
    response.documentIdentificator.formular = path;
    response.documentIdentificator.seite = 1;
    return true;
}

} // namespace QOR
