#pragma once
#include "kgui20/dataview/identifikator.h"
#include "kcore20/bookings/boxitem.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include <QObject>
#include <QSharedPointer>

namespace QOR {

// Progress of a receipt download: the page shows it while the document is fetched.
class OrvikBoxDownloadProgress : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void start(const QString& text) { emit started(text); }
    void finish() { emit finished(); }

signals:
    void started(const QString& text);
    void finished();
};

struct OrvikBoxDownloadResponse
{
    // The downloaded document as a page of the preview (form name: the local file).
    Identifikator documentIdentificator;
    QString filePath;
    rsCloudAccessManager::Error error;
};

class OrvikBoxDownloadGui
{
public:
    // Fetches the first document of a receipt into the private documents folder. False (with the
    // service's error in the response) when there is no document or the fetch fails; canceled,
    // when given, is read before the fetch.
    static bool downloadPDFDocument(OrvikBoxDownloadProgress* progress, const QSharedPointer<BoxItem>& item,
                                    OrvikBoxDownloadResponse& response, bool* canceled);
};

} // namespace QOR
