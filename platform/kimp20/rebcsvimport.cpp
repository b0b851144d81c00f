#include "kimp20/rebcsvimport.h"
#include "kcore20/globalinst.h"
#include "kimp20/importreader.h"
#include "kkont20/kontofactory.h"
#include "kkont20/kontoglobal.h"
#include "kcore20/data/eurotype.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "qorplatformapi512/folders.h"
#include "qorservices512/dialoghelper.h"
#include "qorservices512/message.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

namespace {
using ImportReader::Column;
const QVector<Column> CustomerColumns = {
    {"Kundennummer", ImportReader::MaxShortLength}, {"Anrede", ImportReader::MaxShortLength},
    {"Vorname", ImportReader::MaxNameLength},       {"Name", ImportReader::MaxNameLength},
    {"Firma", ImportReader::MaxNameLength},         {"Straße", ImportReader::MaxNameLength},
    {"PLZ", ImportReader::MaxShortLength},          {"Ort", ImportReader::MaxNameLength},
    {"E-Mail", ImportReader::MaxNameLength},        {"Telefon", ImportReader::MaxShortLength},
};
const QVector<Column> ArticleColumns = {
    {"Artikelnummer", ImportReader::MaxShortLength},
    {"Bezeichnung", ImportReader::MaxNameLength},
    {"Preis", ImportReader::MaxShortLength},
    {"Steuersatz", ImportReader::MaxShortLength},
};

QString columnNames(const QVector<Column>& columns)
{
    QStringList names;
    for (const Column& c : columns)
        names << QString::fromUtf8(c.name);
    return names.join(QLatin1Char(';'));
}
} // namespace

int rs_RebCsvimportFile(QSqlDatabase& db, int kind, const QString& path, QString& error)
{
    const QVector<Column>& columns = kind == 1 ? ArticleColumns : CustomerColumns;
    QStringList lines;
    if (!ImportReader::readRecordLines(path, columns, lines, error))
        return -1;
    QStringList header;
    bool headerOk = ImportReader::splitRecord(lines.value(0), header) && header.size() == columns.size();
    for (int i = 0; headerOk && i < columns.size(); ++i)
        headerOk = header.at(i).trimmed().compare(QString::fromUtf8(columns.at(i).name), Qt::CaseInsensitive) == 0;
    if (!headerOk) {
        error = ImportReader::refusal(1, QStringLiteral("Die Kopfzeile muss „%1“ lauten.").arg(columnNames(columns)));
        return -1;
    }
    QList<QVariantList> rows;
    for (int n = 1; n < lines.size(); ++n) {
        const int line = n + 1;
        QStringList f;
        if (!ImportReader::readRecord(lines, n, columns, f, error))
            return -1;
        for (QString& field : f)
            field = field.trimmed();
        QVariantList row;
        if (kind == 1) {
            qint64 price = 0;
            bool rateOk = false;
            const int rate = f.at(3).toInt(&rateOk);
            if (f.at(0).isEmpty() || f.at(1).isEmpty()) {
                error = ImportReader::refusal(line, QStringLiteral("Artikelnummer und Bezeichnung dürfen nicht leer sein."));
                return -1;
            }
            if (!ImportReader::parseGermanAmount(f.at(2), price)) {
                error = ImportReader::refusal(line, QStringLiteral("Der Preis ist kein Betrag wie „1.234,56“."));
                return -1;
            }
            if (!rateOk || (rate != 0 && rate != 7 && rate != 16 && rate != 5 && rate != 19)) {
                error = ImportReader::refusal(line, QStringLiteral("Der Steuersatz muss 0, 5, 7, 16 oder 19 sein."));
                return -1;
            }
            row << f.at(0) << f.at(1) << price << rate;
        } else {
            bool numberOk = false;
            const qint64 number = f.at(0).toLongLong(&numberOk);
            if (!numberOk || number <= 0) {
                error = ImportReader::refusal(line, QStringLiteral("Die Kundennummer muss eine positive ganze Zahl sein."));
                return -1;
            }
            if (f.at(3).isEmpty() && f.at(4).isEmpty()) {
                error = ImportReader::refusal(line, QStringLiteral("Name oder Firma muss angegeben sein."));
                return -1;
            }
            row << number;
            for (int i = 1; i < f.size(); ++i)
                row << f.at(i);
        }
        rows << row;
    }
    const QString sql = kind == 1 ? QStringLiteral("INSERT OR REPLACE INTO rebArtikel (Artikelnummer, Bezeichnung, Preis, Steuersatz) "
                                                   "VALUES (?, ?, ?, ?)")
                                  : QStringLiteral("INSERT OR REPLACE INTO rebKunden (Kundennummer, Anrede, Vorname, Name, Firma, "
                                                   "Strasse, PLZ, Ort, EMail, Telefon) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!db.transaction()) {
        error = QStringLiteral("Die Kontendatenbank kann nicht geschrieben werden.");
        return -1;
    }
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariantList& row : rows) {
        for (const QVariant& v : row)
            q.addBindValue(v);
        if (!q.exec()) {
            db.rollback();
            error = QStringLiteral("Die Kontendatenbank kann nicht geschrieben werden.");
            return -1;
        }
    }
    if (!db.commit()) {
        db.rollback();
        error = QStringLiteral("Die Kontendatenbank kann nicht geschrieben werden.");
        return -1;
    }
    return rows.size();
}

int rs_RebCsvimport(int kind)
{
    KontoGlobal* k = KontoFactory::activeKonto();
    QSqlDatabase* db = k ? k->GetDBConnectKonto_Ptr() : nullptr;
    if (!db)
        return -1;
    QWidget* parent = QorServices::DialogHelper::getDialogParent();
    const QString title = kind == 1 ? QStringLiteral("Artikel importieren") : QStringLiteral("Kunden importieren");
    const QString path = rsFileDialog::getOpenFileName(parent, title, QorPlatformApi::Folders::userHome(), QStringLiteral("CSV-Dateien (*.csv)"));
    if (path.isEmpty())
        return -1;
    QString error;
    const int n = rs_RebCsvimportFile(*db, kind, path, error);
    if (n > 0)   // the invoice book's customers or articles changed
        QOR::global::GetGlobal()->setKassenbuchRechnungsbuchChanged(true);
    QorServices::Message::message(parent, title,
                                  n < 0 ? error.toHtmlEscaped()
                                        : QStringLiteral("%1 %2 wurden übernommen.").arg(n).arg(kind == 1 ? QStringLiteral("Artikel")
                                                                                                          : QStringLiteral("Kunden")));
    return n;
}
