#include "kgui20/elster/qorelsterstapeldata.h"
#include "kgui20/elster/jsonarrayfile.h"
#include "QorSdkCore/filesystemhelper.h"
#include "kcore20/program/project.h"
#include "kcore20/text/zdate.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/message.h"
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString rowName = QStringLiteral("Stp0001_");
}

QString qorElsterStapelData::fileName()
{
    return QorPlatformApi::Folders::confined(QorPlatformApi::Folders::elsterOutbox(), QStringLiteral("stapel.json"));
}

qorElsterStapelData::qorElsterStapelData() : m_root(QStringLiteral("Stapel"))
{
    QJsonArray items;
    if (!readJsonArrayFile(fileName(), &items)) {
        m_damaged = QFileInfo::exists(fileName());
        return;
    }
    for (const QJsonValue& v : items)
        if (!v.isObject() || !v.toObject().value(QStringLiteral("datei")).isString()) {
            m_damaged = true;
            return;
        }
    m_table.reset(new TabListe(&m_root, rowName));
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        DatenBase* row = m_table->append();
        row->setValue(QStringLiteral("stp_Datei"), DatenTyp(o.value(QStringLiteral("datei")).toString()));
        row->setValue(QStringLiteral("stp_Besitzer"), DatenTyp(o.value(QStringLiteral("besitzer")).toInt()));
        row->setValue(QStringLiteral("stp_Zeitpunkt"), DatenTyp(o.value(QStringLiteral("zeitpunkt")).toString()));
    }
}

bool qorElsterStapelData::addEntry(const QString& caseFile, int owner)
{
    if (m_damaged) {
        // The earlier entries stay in the damaged file; it is moved aside, never overwritten.
        const QString stamp = zDateTime::currentDateTime().toQDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString aside = fileName() + QStringLiteral(".beschaedigt-") + stamp;
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = fileName() + QStringLiteral(".beschaedigt-%1-%2").arg(stamp).arg(n);
        if (!QFile::rename(fileName(), aside)) {
            QorServices::Message::error(nullptr, QStringLiteral("Die Liste des ELSTER-Stapels \"%1\" ist beschädigt und kann nicht "
                                                                "beiseitegelegt werden. Die Erklärung wurde nicht auf den Stapel gelegt.")
                                                     .arg(fileName().toHtmlEscaped()));
            return false;
        }
        m_damaged = false;
        m_keptAside = aside;
        rs_logWarning(QStringLiteral("Beschädigte ELSTER-Stapelliste beiseitegelegt: ") + aside);
        QorServices::Message::warning(nullptr, QStringLiteral("Die Liste des ELSTER-Stapels war beschädigt. Sie wurde unverändert als "
                                                              "\"%1\" aufbewahrt; der Stapel beginnt mit dieser Erklärung neu.")
                                                   .arg(aside.toHtmlEscaped()));
    }
    if (!m_table)
        m_table.reset(new TabListe(&m_root, rowName));
    DatenBase* row = m_table->append();
    row->setValue(QStringLiteral("stp_Datei"), DatenTyp(caseFile));
    row->setValue(QStringLiteral("stp_Besitzer"), DatenTyp(owner));
    row->setValue(QStringLiteral("stp_Zeitpunkt"), DatenTyp(zDateTime::currentDateTime().toString()));
    QJsonArray rows;
    for (DatenBase* r : m_table->rows())
        rows << QJsonObject{{QStringLiteral("datei"), r->getValue(QStringLiteral("stp_Datei")).getText()},
                            {QStringLiteral("besitzer"), r->getValue(QStringLiteral("stp_Besitzer")).toInt()},
                            {QStringLiteral("zeitpunkt"), r->getValue(QStringLiteral("stp_Zeitpunkt")).getText()}};
    QDir().mkpath(QorPlatformApi::Folders::elsterOutbox());
    return QOR::FileSystemHelper::writeFile(fileName(), QJsonDocument(rows).toJson());
}

bool qorElsterStapelData::isBackstageBatchingSupported(unsigned long modi)
{
    return (modi & (ProgramMode::EST | ProgramMode::VEZAVE | ProgramMode::UST | ProgramMode::GST)) != 0;
}
