#include "csvwizzarddlg.h"
#include "importhelper.h"
#include <QFileInfo>
#include "kcore20/options/rsoptionsglobal.h"
#include "qorservices512/message.h"

QString CSVWizzardDlg::s_lastSkipped;

bool CSVWizzardDlg::toBoxItems(const BankCsvLeser::Ergebnis& read, const QString& path, QList<QOR::BoxItem>& items,
                               QOR::BookingAccount& account, QString* error)
{
    if (!read.fehler.isEmpty()) {
        if (error)
            *error = QStringLiteral("Die Datei kann nicht importiert werden; es wurde nichts übernommen.\n")
                     + BankCsvLeser::fehlerListe(read.fehler, QStringLiteral("\n"));
        return false;
    }
    // Without an account in the export its layout stands for it: never the file's name, so the
    // same export under another name is the same account.
    const QString own = read.konto.isEmpty() ? BankCsvLeser::kopfSchluessel(read.spalten) : read.konto;
    const QString accountId = QStringLiteral("CSV-") + own;
    QList<QOR::BoxItem> out;
    out.reserve(read.zeilen.size());
    for (const BankCsvLeser::Zeile& z : read.zeilen) {
        const STBStruct& u = z.umsatz;
        QOR::BoxItem item(QStringLiteral("CSV"), u.referenz, QString(), u.datum.toString(QStringLiteral("dd.MM.yyyy")),
                          u.betrag.getText(2, true), u.name, u.text, u.iban, u.bic);
        item.setAmount(u.betrag);
        item.setAccountID(accountId);
        out << item;
    }
    items = out;
    // The name only shows in the list of imports: the account's number, else the file's name.
    account = QOR::BookingAccount(accountId, read.konto.isEmpty() ? QFileInfo(path).completeBaseName() : read.konto, QString());
    account.setSource(QStringLiteral("CSV"));
    return true;
}

QString CSVWizzardDlg::skippedNote(const BankCsvLeser::Ergebnis& read)
{
    QStringList parts;
    if (read.offen == 1)
        parts << QStringLiteral("ein vorgemerkter Umsatz (noch nicht gebucht)");
    else if (read.offen > 1)
        parts << QStringLiteral("%1 vorgemerkte Umsätze (noch nicht gebucht)").arg(read.offen);
    if (read.salden == 1)
        parts << QStringLiteral("eine Kontostandszeile");
    else if (read.salden > 1)
        parts << QStringLiteral("%1 Kontostandszeilen").arg(read.salden);
    return parts.isEmpty() ? QString() : QStringLiteral("Nicht übernommen, weil keine Buchungen: %1.").arg(parts.join(QStringLiteral(" und ")));
}

bool CSVWizzardDlg::readFile(const QString& path, QList<QOR::BoxItem>& items, QOR::BookingAccount& account, QString* error)
{
    BankCsvLeser::Ergebnis read;
    QString why;
    bool ok = BankCsvLeser::lies(path, read, &why);
    if (!ok && !read.spalten.isEmpty()) {
        const QHash<int, int> remembered = BankCsvLeser::ausText(rsOptionsGlobal::getInstance()->getOptionString(
            BankCsvLeser::kopfSchluessel(read.spalten), QStringLiteral("BankCsvSpalten")));
        ok = !remembered.isEmpty() && BankCsvLeser::lies(path, read, &why, remembered);
    }
    if (!ok) {
        if (error)
            *error = why;
        return false;
    }
    return toBoxItems(read, path, items, account, error);
}

int CSVWizzardDlg::start(QWidget* parent, StartType, QList<QOR::BoxItem>& items, QOR::BookingAccount& account, unsigned&)
{
    const QString path = QOR::Importhelper::askImportFile(parent, QStringLiteral("CSV-Datei mit Buchungen importieren"),
                                                          QStringLiteral("CSV-Dateien (*.csv *.txt);;Alle Dateien (*.*)"));
    if (path.isEmpty())
        return 0;
    BankCsvLeser::Ergebnis read;
    QString error;
    s_lastSkipped.clear();
    const bool ok = BankCsvLeser::liesMitZuordnung(parent, path, read, error) && toBoxItems(read, path, items, account, &error);
    if (!ok) {
        items.clear();
        account = QOR::BookingAccount();
        if (!error.isEmpty())
            QorServices::Message::message(parent, QStringLiteral("Fehler"), error.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
        return 0;
    }
    s_lastSkipped = skippedNote(read);
    // An export without bookings is read, but gives nothing to store.
    return items.size();
}
