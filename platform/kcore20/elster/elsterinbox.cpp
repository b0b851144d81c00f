#include "kcore20/elster/elsterapi.h"
#include "kcore20/elster/elsterinbox.h"
#include "kcore20/elster/elsterbds.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/eurotype.h"
#include "kcore20/text/zdate.h"
#include "qorplatformapi512/rslog.h"
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace ElsterAPI {

namespace {
QDateTime isoTime(const QString& t) { return QDateTime::fromString(t.trimmed(), Qt::ISODate); }
QDate isoDate(const QString& t) { return QDate::fromString(t.trimmed(), Qt::ISODate); }
QString digits(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (c.isDigit())
            out += c;
    return out;
}
} // namespace

QString InboxBescheid::vezavenummer() const { return digits(data.isEmpty() ? pdf.getVezavenummer() : data.getVezavenummer()); }

QDateTime InboxBescheid::zeitstempel() const
{
    const QDateTime a = data.getZeitstempel(), b = pdf.getZeitstempel();
    return !a.isValid() ? b : !b.isValid() ? a : qMax(a, b);
}

QDate InboxBescheid::bescheiddatum() const
{
    const QDate d = QDate::fromString(data.getRecords().value(QStringLiteral("Bescheiddatum")), Qt::ISODate);
    return d.isValid() ? d : pdf.getBescheiddatum();
}

QList<InboxBescheid> readBescheidInbox(const QString& folder, bool daten, bool pdfs, QStringList* damaged)
{
    QList<InboxBescheid> out;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return out;
    auto read = [](const QString& path, QByteArray& bytes) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024 * 1024)
            return false;
        bytes = f.readAll();
        return true;
    };
    const QFileInfoList files = dir.entryInfoList(QStringList{QStringLiteral("*.00?"), QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QFileInfo& fi : files) {
        QByteArray bytes;
        if (!read(fi.absoluteFilePath(), bytes)) {
            rs_logError(QStringLiteral("Bescheid-Posteingang: %1 nicht lesbar").arg(fi.fileName()));
            if (damaged)
                *damaged << fi.fileName();
            continue;
        }
        InboxBescheid b;
        if (fi.suffix().toLower() != QLatin1String("json")) {
            if (!daten)
                continue;
            Error error;
            b.data = VezavebescheidData::fromString(QString::fromUtf8(bytes), error);
            if (b.data.isEmpty() || !error.isEmpty()) {
                rs_logError(QStringLiteral("Bescheid-Posteingang: %1 beschädigt (%2)").arg(fi.fileName(), error.getText()));
                if (damaged)
                    *damaged << fi.fileName();
                continue;
            }
        } else {
            if (!pdfs)
                continue;
            QJsonParseError error;
            b.pdf = VezavebescheidPDF::fromJson(QString::fromUtf8(bytes), error);
            if (b.pdf.isEmpty() || error.error != QJsonParseError::NoError) {
                rs_logError(QStringLiteral("Bescheid-Posteingang: %1 beschädigt (%2)").arg(fi.fileName(), error.errorString()));
                if (damaged)
                    *damaged << fi.fileName();
                continue;
            }
        }
        // A data set and a PDF part of one notice (same tax number and notice date) are one notice.
        bool joined = false;
        for (InboxBescheid& o : out)
            if (o.vezavenummer() == b.vezavenummer() && o.bescheiddatum() == b.bescheiddatum()
                && (o.data.isEmpty() != b.data.isEmpty())) {
                if (o.data.isEmpty())
                    o.data = b.data;
                else
                    o.pdf = b.pdf;
                joined = true;
                break;
            }
        if (!joined)
            out << b;
    }
    return out;
}

void storeBescheid(DatenBase* list, const InboxBescheid& b)
{
    ElsterBDSListe_::appendBescheid(list, Vezavebescheid(b.data), b.pdf);
}

} // namespace ElsterAPI
