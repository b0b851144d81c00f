#include "csvwizzarddlg.h"
#include "kcore20/text/datehelper.h"
#include "importreader.h"
#include "importhelper.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "qorservices512/message.h"
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {
const QVector<ImportReader::Column>& csvColumns()
{
    static const QVector<ImportReader::Column> c{{"Datum", ImportReader::MaxShortLength},
                                                 {"Betrag", ImportReader::MaxShortLength},
                                                 {"Empfänger/Auftraggeber", ImportReader::MaxNameLength},
                                                 {"Verwendungszweck", ImportReader::MaxPurposeLength},
                                                 {"IBAN", ImportReader::MaxIbanLength},
                                                 {"BIC", ImportReader::MaxShortLength}};
    return c;
}
} // namespace

bool CSVWizzardDlg::readFile(const QString& path, QList<QOR::BoxItem>& items, QOR::BookingAccount& account, QString* error)
{
    const int Columns = csvColumns().size();   // date; amount; counterparty; purpose; IBAN; BIC
    auto fail = [error](int line, const QString& why) {
        if (error)
            *error = ImportReader::refusal(line, why);
        return false;
    };
    QStringList lines;
    QString why;
    if (!ImportReader::readRecordLines(path, csvColumns(), lines, why)) {
        if (error)
            *error = why;
        return false;
    }
    QStringList fields;
    if (!ImportReader::splitRecord(lines.first(), fields) || fields.size() != Columns
        || fields.first().trimmed().compare(QLatin1String("Datum"), Qt::CaseInsensitive) != 0)
        return fail(1, QStringLiteral("Die Kopfzeile \"Datum;Betrag;Empfänger/Auftraggeber;Verwendungszweck;IBAN;BIC\" fehlt."));
    QList<QOR::BoxItem> read;
    const QString base = QFileInfo(path).completeBaseName();
    const QString accountId = QStringLiteral("CSV-") + base;
    for (int i = 1; i < lines.size(); ++i) {
        const int line = i + 1;
        if (lines.at(i).trimmed().isEmpty())
            return fail(line, QStringLiteral("Die Zeile ist leer."));
        if (!ImportReader::splitRecord(lines.at(i), fields))
            return fail(line, QStringLiteral("Ein Anführungszeichen ist nicht geschlossen."));
        if (fields.size() != Columns)
            return fail(line, QStringLiteral("Die Zeile hat %1 statt %2 Spalten.").arg(fields.size()).arg(Columns));
        const QString tooLong = ImportReader::firstTooLong(fields, csvColumns());
        if (!tooLong.isEmpty())
            return fail(line, tooLong);
        const QDate date = DateHelper::fromDdMmYyyy(fields.at(0).trimmed());
        if (!date.isValid())
            return fail(line, QStringLiteral("Das Datum \"%1\" ist ungültig (erwartet TT.MM.JJJJ).").arg(fields.at(0)));
        qint64 cents = 0;
        if (!ImportReader::parseGermanAmount(fields.at(1), cents))
            return fail(line, QStringLiteral("Der Betrag \"%1\" ist ungültig (erwartet -1.234,56).").arg(fields.at(1)));
        // The same record always gets the same id, so a second import updates instead of doubling.
        const QByteArray key = (accountId + QLatin1Char('\n') + lines.at(i) + QLatin1Char('\n') + QString::number(line)).toUtf8();
        const QString id = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(24));
        QOR::BoxItem item(QStringLiteral("CSV"), id, QString(), date.toString(QStringLiteral("dd.MM.yyyy")),
                          fields.at(1).trimmed(), fields.at(2).trimmed(), fields.at(3).trimmed(),
                          fields.at(4).trimmed(), fields.at(5).trimmed());
        item.setAmount(EuroType::fromCent(cents));
        item.setAccountID(accountId);
        read << item;
    }
    items = read;
    account = QOR::BookingAccount(accountId, base, QString());
    account.setSource(QStringLiteral("CSV"));
    return true;
}

int CSVWizzardDlg::start(QWidget* parent, StartType, QList<QOR::BoxItem>& items, QOR::BookingAccount& account, unsigned&)
{
    const QString path = QOR::Importhelper::askImportFile(parent, QStringLiteral("CSV-Datei mit Buchungen importieren"),
                                                          QStringLiteral("CSV-Dateien (*.csv);;Alle Dateien (*.*)"));
    if (path.isEmpty())
        return 0;
    QString error;
    if (!readFile(path, items, account, &error)) {
        items.clear();
        account = QOR::BookingAccount();
        QorServices::Message::message(parent, QStringLiteral("Fehler"), error.toHtmlEscaped());
        return 0;
    }
    // An export without bookings is read, but gives nothing to store.
    return items.size();
}
