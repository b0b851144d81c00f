#pragma once
// The ELSTER side of the filing journeys: the certificate a user installed, the files of the ELSTER
// folders and the office's notices in the inbox.
#include "journey.h"
#include "kcore20/elster/elsterapi.h"
#include "kcore20/elster/elsterapidata.h"
#include "kgui20/elster/qorelstercertificateinfo.h"
#include "qorplatformapi512/folders.h"
#include "QorSdkCore/filesystemhelper.h"

namespace journey {

inline QStringList filesIn(const QString& folder, const QString& pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

// The certificate the user installed in the ELSTER service.
inline void installCertificate()
{
    QDir().mkpath(QorPlatformApi::Folders::elsterInbox());
    QVERIFY(QOR::FileSystemHelper::writeFile(qorElsterCertificateInfo::fileName(),
                                             "[{\"name\": \"Eva Beispiel\", \"gueltigBis\": \"31.12.2022\", \"medium\": 1}]"));
}

// The records of the office's notice of that kind in the inbox; empty when there is none.
inline QMap<QString, QString> noticeOf(ElsterAPI::TaxDataType kind)
{
    for (const QString& name : filesIn(QorPlatformApi::Folders::elsterInbox(), QStringLiteral("Bescheid_*.001"))) {
        QFile f(QorPlatformApi::Folders::elsterInbox() + QLatin1Char('/') + name);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        ElsterAPI::Error error;
        const QMap<QString, QString> records = ElsterAPI::VezavebescheidData::fromString(QString::fromUtf8(f.readAll()), error).getRecords();
        if (records.value(QStringLiteral("bds_Art")) == ElsterAPI::shortName(kind))
            return records;
    }
    return {};
}

} // namespace journey
