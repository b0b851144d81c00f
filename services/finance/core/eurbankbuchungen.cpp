#include "services/finance/core/eurbankbuchungen.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/program/project.h"
#include "kkont20/eurbuchungen.h"
#include "kkont20/eurbuecher.h"
#include "kkont20/kontofactory.h"
#include "kkont20/kontoglobal.h"
#include "qorplatformapi512/rslog.h"
#include <QMap>
#include <QSqlQuery>
#include <QVariant>

namespace EurBankBuchungen {

KontoGlobal* buecher()
{
    if (!QOR::Project::isModiActive(ProgramMode::EUE))
        return nullptr;
    KontoGlobal* k = KontoFactory::activeKonto();
    if (!k)
        k = KontoGlobal::forCase(ProjektIndex::activeIndex());
    return k && k->isOpen() && !k->getKontenplanName().isEmpty() ? k : nullptr;
}

QList<QOR::BoxItem> boxItems(KontoGlobal& books)
{
    QList<QOR::BoxItem> out;
    QSqlQuery q(*books.GetDBConnectKonto_Ptr());
    q.setForwardOnly(true);
    // The bank side of an imported booking stands in its first column; the other is its account.
    if (!q.exec(QStringLiteral("SELECT u.ID, u.Datum, u.Betrag, COALESCE(u.Name, ''), COALESCE(u.Text, ''), COALESCE(u.IBAN, ''), "
                               "COALESCE(u.BIC, ''), COALESCE(b.Konto, 0), COALESCE(z.Konto, 0), COALESCE(z.Gegenkonto, 0) "
                               "FROM eurUmsatz u LEFT JOIN eurBankverbindung b ON b.BankverbindungID = u.Bankverbindung "
                               "LEFT JOIN eurVerbuchtBuchungszeilen z ON z.Buchungsnummer = u.Buchungsnummer "
                               "WHERE u.Buchungsnummer <> 0 ORDER BY u.Datum, u.ID")))
        return out;
    while (q.next()) {
        const int bank = q.value(7).toInt();
        const int erste = q.value(8).toInt(), zweite = q.value(9).toInt();
        const int konto = erste == bank ? zweite : erste;
        const QDate datum = QDate::fromString(q.value(1).toString(), Qt::ISODate);
        QOR::BoxItem item(QStringLiteral("IMPORT"), idPrefix() + q.value(0).toString(),
                          konto != 0 ? QString::number(konto) : QOR::BoxItem::TaxCategory_Unkategorisiert,
                          datum.toString(QStringLiteral("dd.MM.yyyy")), QString(), q.value(3).toString(), q.value(4).toString(),
                          q.value(5).toString(), q.value(6).toString());
        item.setAmount(EuroType::fromCent(q.value(2).toLongLong()));
        item.setAccountID(QStringLiteral("EUR-%1").arg(bank));
        out << item;
    }
    return out;
}

QVector<QOR::BookingTaxCategory> kategorien(KontoGlobal& books, bool withFixed)
{
    Q_UNUSED(withFixed)
    // The bookings without an account stand in a group of their own, as the private tree's
    // "Ohne Kategorie" does.
    QOR::BookingTaxCategory offen(QStringLiteral("EURKLASSE_OFFEN"), QStringLiteral("Noch zuzuordnen"), 1);
    offen.addSubCategory(QOR::BookingTaxCategory(QOR::BoxItem::TaxCategory_Unkategorisiert, QStringLiteral("Ohne Konto"), 2));
    QVector<QOR::BookingTaxCategory> out{offen};
    QSqlQuery q(*books.GetDBConnectKonto_Ptr());
    if (!q.exec(QStringLiteral("SELECT k.Nummer, COALESCE(k.Bezeichnung, ''), COALESCE(k.Art, 0), COALESCE(k.Klasse, 0), "
                               "COALESCE(c.Bezeichnung, '') FROM eurKontenplan k LEFT JOIN eurKontenklassen c ON c.Klasse = k.Klasse "
                               "WHERE k.Aktiv <> 0 ORDER BY k.Klasse, k.Nummer")))
        return out;
    // Accounts the money of a bank booking can be for: neither money nor assets.
    QMap<int, QOR::BookingTaxCategory> klassen;
    while (q.next()) {
        const EurGewinn::Kontoart art = EurBuecher::kontoart(q.value(2).toInt(), q.value(3).toInt());
        if (EurGewinn::istGeldkonto(art) || art == EurGewinn::Kontoart::Anlage)
            continue;
        const int klasse = q.value(3).toInt();
        if (!klassen.contains(klasse))
            klassen.insert(klasse, QOR::BookingTaxCategory(QStringLiteral("EURKLASSE%1").arg(klasse),
                                                           q.value(4).toString().isEmpty() ? QStringLiteral("Klasse %1").arg(klasse)
                                                                                           : q.value(4).toString(),
                                                           1));
        klassen[klasse].addSubCategory(QOR::BookingTaxCategory(
            q.value(0).toString(), QStringLiteral("%1 %2").arg(q.value(0).toInt(), 4, 10, QLatin1Char('0')).arg(q.value(1).toString()), 2));
    }
    for (const QOR::BookingTaxCategory& c : klassen)
        out << c;
    return out;
}

bool kontenSetzen(KontoGlobal& books, const QList<QOR::BoxItem>& items, int& count)
{
    count = 0;
    bool ok = true;
    QSqlQuery q(*books.GetDBConnectKonto_Ptr());
    q.prepare(QStringLiteral("SELECT Buchungsnummer FROM eurUmsatz WHERE ID = ?"));
    for (const QOR::BoxItem& item : items) {
        if (!item.getID().startsWith(idPrefix()))
            continue;
        bool number = false;
        const int konto = item.getCategory().toInt(&number);
        q.bindValue(0, item.getID().mid(idPrefix().size()).toLongLong());
        if (!number || konto <= 0 || !q.exec() || !q.next()) {
            ok = false;
            continue;
        }
        QString error;
        if (EurBuchungen::setzeKonto(books, q.value(0).toLongLong(), konto, &error) == 0) {
            rs_logWarning(QStringLiteral("Konto der Buchung nicht gesetzt: ") + error);
            ok = false;
            continue;
        }
        ++count;
    }
    return ok;
}

} // namespace EurBankBuchungen
