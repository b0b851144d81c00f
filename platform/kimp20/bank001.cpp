#include "kimp20/bank001.h"
#include "kimp20/importbase.h"
#include "kimp20/importbrelquist.h"
#include "kimp20/importhelper.h"
#include "kkont20/kontofactory.h"
#include "kkont20/kontoglobal.h"
#include "kkont20/umsatz.h"
#include <QSqlQuery>
#include <QVariant>

namespace {
KontoGlobal* books() { return KontoFactory::activeKonto(); }
} // namespace

int Bank001::findOnlineBankverbindungen(QOR::BookingAccounts& accounts, const QString& iban, const QString& kartennummer)
{
    KontoGlobal* konto = books();
    QSqlDatabase* db = konto ? konto->GetDBConnectKonto_Ptr() : nullptr;
    if (!db)
        return 0;
    QSqlQuery q(*db);
    QString sql = QStringLiteral("SELECT BankverbindungID, Bezeichnung, BLZ, Bank, IBAN, BIC, Kontonummer, OnlineArt, "
                                 "KontoArt, Kartennummer FROM eurBankverbindung WHERE OnlineArt = ?");
    if (!iban.isEmpty())
        sql += QStringLiteral(" AND IBAN = ?");
    else if (!kartennummer.isEmpty())
        sql += QStringLiteral(" AND Kartennummer = ?");
    q.prepare(sql);
    q.addBindValue(QStringLiteral("64"));
    if (!iban.isEmpty())
        q.addBindValue(iban);
    else if (!kartennummer.isEmpty())
        q.addBindValue(kartennummer);
    if (!q.exec())
        return 0;
    int count = 0;
    while (q.next()) {
        QOR::BookingAccount a(QString::number(q.value(0).toULongLong()), QString(), QString(), QString(), true);
        a.setSource(QStringLiteral("EUR-Brelquist"));
        a.setAccountName(q.value(1).toString());
        a.setBank(q.value(3).toString());
        const int art = q.value(8).toInt();
        a.setAccountType(art);
        if (art == 1 || art == 3)
            a.setKonto(q.value(6).toString());
        else if (art == 2)
            a.setKonto(q.value(9).toString());
        a.setIBAN(q.value(4).toString());
        a.setBLZ(q.value(2).toString());
        accounts.appendAccount(a);
        ++count;
    }
    return count;
}

bool Bank001::getAllPelmaraUmsaetze(QWidget* parent, QString& message)
{
    message.clear();
    KontoGlobal* konto = books();
    if (!konto || !konto->GetDBConnectKonto_Ptr()) {
        message = QStringLiteral("Für diesen Fall ist keine Buchhaltung geöffnet.");
        return false;
    }
    QOR::BookingAccounts given, fetched;
    if (findOnlineBankverbindungen(given, QString(), QString()) == 0) {
        message = QStringLiteral("Es sind keine Onlinekonten eingerichtet, deren Umsätze abgerufen werden können.");
        return false;
    }
    QList<QOR::BoxItem> items;
    switch (importBrelquist(parent, items, fetched, given)) {
    case QOR::Brelquist::ImportresultErfolg:
        break;
    case QOR::Brelquist::ImportresultNichtAngemeldet:
        return false;   // the user left the login: nothing to tell
    case QOR::Brelquist::ImportresultKeineBuchungen:
        message = QStringLiteral("Für die Onlinekonten liegen keine Umsätze vor.");
        return true;
    case QOR::Brelquist::ImportresultKeineOnlinekonten:
        message = QStringLiteral("Keines der Onlinekonten ist beim Bankdienst eingerichtet.");
        return false;
    case QOR::Brelquist::ImportresultDienstfehler:
        return false;   // the import showed the service's error
    default:
        message = QStringLiteral("Die Antwort des Bankdienstes konnte nicht gelesen werden.");
        return false;
    }
    QList<rsVedoVizazCommon::Transaction> transactions;
    QOR::Importhelper::convertBoxItemList2TransactionList(items, transactions);
    QOR::Importhelper::appendAccountsInfo2TransactionList(fetched, transactions);
    const unsigned long first = KontoGlobal::getMaxKey(konto->GetDBConnectKonto_Ptr(), QStringLiteral("eurUmsatz")) + 1;
    QMap<QString, QOR::UpdateKontoInfo> infos;
    bool failed = false;
    const unsigned long next = konto->updateUmsatz(int(rsImportBase::ImportTypeBrelquist), first, transactions, infos, false, &failed);
    if (failed) {
        message = QStringLiteral("Die Umsätze konnten nicht in die Buchhaltung geschrieben werden. Es wurde nichts geändert.");
        return false;
    }
    for (auto it = infos.cbegin(); it != infos.cend(); ++it)
        konto->updateImportBankverbindung(it.key(), it.value().datum, it.value().betrag);
    message = next == first ? QStringLiteral("Es liegen keine neuen Umsätze vor.")
                            : QStringLiteral("Es wurden %1 neue Umsätze abgerufen.").arg(next - first);
    return true;
}
