#include "kgui20/documents/musterbriefpreview.h"
#include "kcore20/database/dbconnect.h"
#include "kcore20/database/rsdatasource.h"
#include <QFile>
#include <QJsonDocument>

namespace {
QString page(const QString& title, const QString& css, const QString& body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>"
                          "<link rel=\"stylesheet\" href=\"../css/htmlhelp.css\"><link rel=\"stylesheet\" href=\"../css/%2\">"
                          "<script src=\"../script/html_jscript.js\"></script></head>\n<body><h1>%1</h1>\n%3\n</body></html>\n")
        .arg(title.toHtmlEscaped(), css, body);
}

QString first(const QString& sql, const QVariantList& params, const QString& column)
{
    rsDataSource q(GetDBConnect_Ptr(8));
    if (!q.exec(sql, params) || !q.next())
        return QString();
    return q.fields().getString(column);
}
} // namespace

QString getPreviewHtmlMusterbrief(const QString& letterId)
{
    const QString title = first(QStringLiteral("SELECT Beschreibung FROM MBriefe WHERE Id=?"), {letterId}, QStringLiteral("Beschreibung"));
    const QString teaser = first(QStringLiteral("SELECT Teaser FROM MBriefe WHERE Id=?"), {letterId}, QStringLiteral("Teaser"));
    return page(title, QStringLiteral("html_mbr.css"),
                QStringLiteral("<p class=\"teaser\">%1</p><p><a href=\"../docx/%2.docx\">Musterschreiben herunterladen</a></p>")
                    .arg(teaser.toHtmlEscaped(), letterId.toHtmlEscaped()));
}

QString getPreviewHtmlDokument(const QString& fileName)
{
    const QString title = first(QStringLiteral("SELECT Titel FROM MBDokumente WHERE Dateiname=?"), {fileName}, QStringLiteral("Titel"));
    const QString teaser = first(QStringLiteral("SELECT Teaser FROM MBDokumente WHERE Dateiname=?"), {fileName}, QStringLiteral("Teaser"));
    return page(title, QStringLiteral("html_mbr.css"),
                QStringLiteral("<p class=\"teaser\">%1</p><p><a href=\"../pdf/%2\">Dokument öffnen</a></p>")
                    .arg(teaser.toHtmlEscaped(), fileName.toHtmlEscaped()));
}

QString rsVideoData::getPreviewHtmlVideo(const QString& videoId, bool)
{
    const QString title = first(QStringLiteral("SELECT Titel FROM Videos WHERE VideoID=?"), {videoId}, QStringLiteral("Titel"));
    const QString text = first(QStringLiteral("SELECT Beschreibung FROM Videos WHERE VideoID=?"), {videoId}, QStringLiteral("Beschreibung"));
    const QString yt = first(QStringLiteral("SELECT ytID FROM Videos WHERE VideoID=?"), {videoId}, QStringLiteral("ytID"));
    return page(title, QStringLiteral("html_video.css"),
                QStringLiteral("<div class=\"video\" data-yt=\"%1\"></div><p>%2</p>").arg(yt.toHtmlEscaped(), text.toHtmlEscaped()));
}

QString QOR::Lexikon::load()
{
    QFile f(QStringLiteral(":/help/lexikon.json"));
    QByteArray json = "{}";
    if (f.open(QIODevice::ReadOnly)) {
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
        if (doc.isObject())
            json = doc.toJson(QJsonDocument::Compact);
    }
    return QStringLiteral("var lexikon = %1;\n").arg(QString::fromUtf8(json));
}
