#include "inc/export/gdp/gdpdutablefile.h"
#include "inc/export/gdp/gdpduexportinfo.h"
#include "inc/export/gdp/rsdomdocumentexporttree.h"
#include "QorSdkCore/filesystemhelper.h"
#include "QorSdkCore/gdpdutext.h"
#include "kgui20/rscommonapplication.h"
#include "qorservices512/message.h"
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextCodec>

QWidget* gdpduMainWidget()
{
    rsCommonApplication* app = rsCommonApplication::instance();
    return app ? app->commonMainWidget() : nullptr;
}

QTextCodec* GdpduTableFileWriter::codec()
{
    static QTextCodec* c = QTextCodec::codecForName("Windows-1252");
    return c;
}

GdpduTableFileWriter::Result GdpduTableFileWriter::write(const QString& path, bool checkOnly, const QString& header,
                                                         const QString& body, QString* error)
{
    const bool exists = QFileInfo::exists(path);
    bool mayWrite = !exists;
    if (exists) {
        if (!rememberChoice) {
            QorServices::Message box(gdpduMainWidget(),
                                     QStringLiteral("Vorhandene Dateien überschreiben"),
                                     QStringLiteral("Möchten Sie die vorhandene Export-Datei \"%1\" überschreiben?")
                                         .arg(QFileInfo(path).fileName()),
                                     {QStringLiteral("Ja"), QStringLiteral("Nein")}, 0);
            box.setCheckbox(QStringLiteral("Auswahl für weitere Dateien merken?"), rememberChoice);
            const int pressed = box.exec();
            if (pressed == 0 || pressed == 1) {
                rememberChoice = box.isChecked();
                overwriteExisting = pressed == 0;
                mayWrite = overwriteExisting;
            } else {
                // A box closed without an answer keeps this file and remembers nothing.
                rememberChoice = false;
                overwriteExisting = false;
                mayWrite = false;
            }
        } else {
            mayWrite = overwriteExisting;
        }
    }
    if (checkOnly)
        return mayWrite ? Written : Kept;
    if (!mayWrite)
        return Kept;
    const QByteArray bytes = codec()->fromUnicode(header + QLatin1Char('\n') + body + QLatin1Char('\n'));
    return QOR::FileSystemHelper::writeFile(path, bytes, error) ? Written : Failed;
}

GdpduTableFileWriter& eurTableFileWriter()
{
    static GdpduTableFileWriter w;
    return w;
}

GdpduTableFileWriter& fabuTableFileWriter()
{
    static GdpduTableFileWriter w;
    return w;
}

int writeGdpduTableFile(const QString& path, int checkOnly, const QString& header, const QString& body)
{
    return eurTableFileWriter().write(path, checkOnly != 0, header, body) == GdpduTableFileWriter::Written ? 1 : 0;
}

int writeFabuTableFile(const QString& path, int checkOnly, const QString& header, const QString& body)
{
    return fabuTableFileWriter().write(path, checkOnly != 0, header, body) == GdpduTableFileWriter::Written ? 1 : 0;
}

QString gdpduCodeText(const QStringList& codes, int value)
{
    if (value < 0 || value >= codes.size())
        value = 0;
    return codes.value(value);
}

QString gdpduDateText(const QString& iso)
{
    const QDate d = QDate::fromString(iso.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

namespace {
QString bareText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    if (v.type() == QVariant::Double)
        return QOR::GdpduText::decimal(v.toDouble());
    return v.toString();
}

QString valueText(const QVariant& v, const GdpduColumn& c)
{
    switch (c.form) {
    case GdpduColumn::Bare:
        return bareText(v);
    case GdpduColumn::Text:
        return QOR::GdpduText::quoted(v.toString());
    case GdpduColumn::Date:
        return QOR::GdpduText::quoted(gdpduDateText(v.toString()));
    case GdpduColumn::Cents:
        return v.isNull() ? QString() : QOR::GdpduText::cents(v.toLongLong());
    case GdpduColumn::Decimal2:
        return v.isNull() ? QString() : QOR::GdpduText::decimal(v.toDouble(), 2);
    case GdpduColumn::Code:
        return QOR::GdpduText::quoted(gdpduCodeText(*c.codes, v.toInt()));
    }
    return QString();
}
} // namespace

int gdpduBuildRows(QSqlDatabase* db, const QString& sql, const QVariantList& binds,
                   const QVector<GdpduColumn>& columns, QString& body, const QString& emptyRow, QString* error)
{
    body = emptyRow;
    if (!db || !db->isOpen()) {
        if (error)
            *error = QStringLiteral("Die Datenbank ist nicht geöffnet.");
        return -1;
    }
    QSqlQuery q(*db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return -1;
    }
    if (!q.next()) {
        body += QLatin1Char('\n');
        return 0;
    }
    body.clear();
    QString line;
    do {
        line.clear();
        for (int i = 0; i < columns.size(); ++i) {
            if (i)
                line += QLatin1Char(';');
            line += valueText(q.value(columns[i].index), columns[i]);
        }
        line += QLatin1Char('\n');
        body += line;
    } while (q.next());
    return 1;
}

int gdpduExportTables(GDPDUExportInfo* job, rsDomDocumentExportTree* tree, GdpduTableFileWriter& writer,
                      const QString& yearSuffix, const QStringList& stems, const QStringList& descriptions,
                      const std::function<void(int, GdpduTableText&)>& build, QProgressBar* progress)
{
    QDomElement media = tree->getNode(QStringLiteral("Media"));
    const QString exportDir = QStringLiteral("%1/%2").arg(job->m_BaseDir, gdpduExportFolderName());

    QDir base(job->m_BaseDir);
    if (job->m_BaseDir.isEmpty() || !base.exists()) {
        job->m_Errors << QStringLiteral("Das Verzeichnis \"%1\" existiert nicht.")
                             .arg(QDir::toNativeSeparators(job->m_BaseDir));
        return 0;
    }
    if (!QFileInfo(exportDir).isDir() && !base.mkpath(exportDir)) {
        job->m_Errors << QStringLiteral("Das Verzeichnis \"%1\" konnte nicht angelegt werden.")
                             .arg(QDir::toNativeSeparators(exportDir));
        return 0;
    }

    int selected = 0;
    job->checkSelection(7, &selected);
    int step = 0;
    if (selected) {
        const bool both = job->m_Years.size() >= 2 && job->m_Years[0].m_Selected == 1 && job->m_Years[1].m_Selected == 1;
        step = 100 / (selected * (both ? 2 : 1));
    }
    writer.rememberChoice = false;

    int count = 0;
    for (int pos = 0; pos < stems.size() && pos < job->m_Tables.size(); ++pos) {
        if (job->m_Tables[pos].m_Selected != 1)
            continue;
        if (progress) {
            progress->setValue(progress->value() + step);
            QCoreApplication::processEvents();
        }
        GdpduTableText text;
        build(pos, text);
        if (text.skip)
            continue;
        const QString url = stems[pos] + yearSuffix;
        if (!text.error.isEmpty()) {
            job->m_Errors << QStringLiteral("Die Tabelle \"%1\" konnte nicht gelesen werden: %2").arg(url, text.error);
            continue;
        }
        QString error;
        const GdpduTableFileWriter::Result r =
            writer.write(exportDir + QLatin1Char('/') + url, false, text.header, text.body, &error);
        if (r == GdpduTableFileWriter::Failed) {
            job->m_Errors << error;
            continue;
        }
        if (r == GdpduTableFileWriter::Written)
            ++count;
        media.appendChild(tree->createTableElement(url, stems[pos], descriptions[pos], text.header, text.types));
    }
    if (progress) {
        progress->setValue(100);
        QCoreApplication::processEvents();
    }
    return count;
}
