#include "inc/export/gdp/gdpdutablefile.h"
#include "inc/export/gdp/gdpduexportinfo.h"
#include "inc/export/gdp/rsdomdocumentexporttree.h"
#include "QorSdkCore/filesystemhelper.h"
#include "QorSdkCore/gdpdutext.h"
#include "kgui20/rscommonapplication.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/message.h"
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextCodec>
#include <QtMath>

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

QVector<int> gdpduDeclaredDecimals(const QString& header, const QString& types)
{
    const QStringList names = header.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList specs = types.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Unequal counts declare every column alphanumeric (see createVariableLength).
    QVector<int> decimals(names.size(), -1);
    if (specs.size() != names.size())
        return decimals;
    for (int i = 0; i < specs.size(); ++i) {
        const QStringList parts = specs[i].split(QLatin1Char('>'), Qt::SkipEmptyParts);
        if (parts.value(0) != QLatin1String("Numeric"))
            continue;
        decimals[i] = 0;
        for (const QString& p : parts)
            if (p.startsWith(QLatin1String("Accuracy:")))
                decimals[i] = p.mid(9).toInt();
    }
    return decimals;
}

namespace {
enum class Number { Null, Integer, Real, Bad };

// A field as a number; a text counts only when it is one.
Number toNumber(const QVariant& v, qint64& integer, double& real)
{
    if (v.isNull())
        return Number::Null;
    switch (v.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        integer = v.toLongLong();
        return Number::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        real = v.toDouble();
        return qIsFinite(real) ? Number::Real : Number::Bad;
    default:
        break;
    }
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return Number::Null;
    bool ok = false;
    integer = text.toLongLong(&ok);
    if (ok)
        return Number::Integer;
    real = text.toDouble(&ok);
    return ok && qIsFinite(real) ? Number::Real : Number::Bad;
}

// decimals < 0: as many as the value needs.
QString numberText(Number kind, qint64 integer, double real, int decimals)
{
    if (kind == Number::Integer) {
        QString s = QString::number(integer);
        if (decimals > 0)
            s += QLatin1Char(',') + QString(decimals, QLatin1Char('0'));
        return s;
    }
    return QOR::GdpduText::decimal(real, decimals);
}

QString fieldError(int row, const QString& column, const QString& what, const QVariant& v)
{
    QString shown;
    for (const QChar c : v.toString().left(60))
        shown += c.unicode() < 0x20 ? QLatin1Char(' ') : c;
    return QStringLiteral("Datensatz %1, Spalte \"%2\": \"%3\" ist %4.").arg(row).arg(column.trimmed(), shown, what);
}

// The field as written, or false with the reason.
bool valueText(const QVariant& v, const GdpduColumn& c, int decimals, QString& out)
{
    qint64 integer = 0;
    double real = 0;
    switch (c.form) {
    case GdpduColumn::Bare:
    case GdpduColumn::Cents:
    case GdpduColumn::Decimal2: {
        const Number kind = toNumber(v, integer, real);
        if (kind == Number::Bad)
            return false;
        if (kind == Number::Null)
            out.clear();
        else if (c.form == GdpduColumn::Cents)
            out = QOR::GdpduText::cents(kind == Number::Integer ? integer : qRound64(real));
        else
            out = numberText(kind, integer, real, c.form == GdpduColumn::Decimal2 ? 2 : decimals);
        return true;
    }
    case GdpduColumn::Text:
        out = QOR::GdpduText::quoted(v.toString());
        return true;
    case GdpduColumn::Date: {
        const QString iso = v.toString().trimmed();
        const QString date = gdpduDateText(iso);
        if (date.isEmpty() && !iso.isEmpty())
            return false;
        out = QOR::GdpduText::quoted(date);
        return true;
    }
    case GdpduColumn::Code:
        out = QOR::GdpduText::quoted(gdpduCodeText(*c.codes, v.toInt()));
        return true;
    }
    return false;
}
} // namespace

int gdpduBuildRows(QSqlDatabase* db, const QString& sql, const QVariantList& binds,
                   const QVector<GdpduColumn>& columns, const QString& header, const QString& types, QString& body,
                   const QString& emptyRow, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return -1;
    };
    body = emptyRow;
    if (!db || !db->isOpen())
        return fail(QStringLiteral("Die Datenbank ist nicht geöffnet."));
    QSqlQuery q(*db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& b : binds)
        q.addBindValue(b);
    auto queryFailed = [&]() {
        rs_logError(QStringLiteral("GDPdU-Export: %1").arg(q.lastError().text()));
        return fail(QStringLiteral("Die Daten konnten nicht aus der Datenbank gelesen werden."));
    };
    if (!q.exec())
        return queryFailed();
    if (!q.next()) {
        if (q.lastError().isValid())
            return queryFailed();
        body += QLatin1Char('\n');
        return 0;
    }
    const QStringList names = header.split(QLatin1Char(';'));
    const QVector<int> decimals = gdpduDeclaredDecimals(header, types);
    body.clear();
    QString line;
    QString field;
    int row = 0;
    do {
        ++row;
        line.clear();
        for (int i = 0; i < columns.size(); ++i) {
            if (i)
                line += QLatin1Char(';');
            const QVariant v = q.value(columns[i].index);
            if (!valueText(v, columns[i], decimals.value(i, -1), field))
                return fail(fieldError(row, names.value(i), columns[i].form == GdpduColumn::Date
                                                                  ? QStringLiteral("kein gültiges Datum")
                                                                  : QStringLiteral("keine Zahl"),
                                       v));
            line += field;
        }
        line += QLatin1Char('\n');
        body += line;
    } while (q.next());
    if (q.lastError().isValid())
        return queryFailed();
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
            job->m_Errors << QStringLiteral("Die Tabelle \"%1\" konnte nicht exportiert werden: %2").arg(url, text.error);
            continue;
        }
        // A table without columns cannot be described in the index.
        if (text.header.split(QLatin1Char(';'), Qt::SkipEmptyParts).isEmpty()) {
            job->m_Notes << QStringLiteral("Die Tabelle \"%1\" enthält keine Werte und wurde nicht exportiert.")
                                .arg(descriptions[pos]);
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
