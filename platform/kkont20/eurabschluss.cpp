// Locking the bookings and booking the paid invoices of the invoice book.
#include "kontframework.h"
#include "kontofactory.h"
#include "kontoglobal.h"
#include "qorgobd.h"
#include "kcore20/data/eurotype.h"
#include "kcore20/text/zdate.h"
#include "qorservices512/dialoghelper.h"
#include "qorservices512/interaction.h"
#include "qorservices512/message.h"
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSqlQuery>
#include <QVariant>

namespace {
QSqlDatabase* books()
{
    KontoGlobal* k = KontoFactory::activeKonto();
    return k ? k->GetDBConnectKonto_Ptr() : nullptr;
}
} // namespace

void qor_eurFestschreibung(QWidget* parent)
{
    if (KontFramework::hasAnswer(QStringLiteral("qor_eurFestschreibung"))) {
        KontFramework::run(QStringLiteral("qor_eurFestschreibung"));
        return;
    }
    KontFramework::calls() << QStringLiteral("qor_eurFestschreibung");
    QSqlDatabase* db = books();
    if (!parent)
        parent = QorServices::DialogHelper::getDialogParent();
    const QString title = QStringLiteral("Buchungen festschreiben");
    if (!db) {
        QorServices::Message::message(parent, title, QStringLiteral("Für diesen Fall ist keine Buchhaltung geöffnet."));
        return;
    }
    const QDate current = QOR::QorGoBD::getFestgeschriebenBis(db);
    const QDate today = zDate::today().toQDate();
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("rsFestschreibung"));
    dlg.setWindowTitle(title);
    auto* form = new QFormLayout(&dlg);
    form->addRow(new QLabel(current.isValid() ? QStringLiteral("Die Buchungen sind bis einschließlich %1 festgeschrieben.")
                                                    .arg(current.toString(QStringLiteral("dd.MM.yyyy")))
                                              : QStringLiteral("Es sind noch keine Buchungen festgeschrieben."),
                            &dlg));
    auto* date = new QDateEdit(&dlg);
    date->setObjectName(QStringLiteral("bis"));
    date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    date->setCalendarPopup(true);
    date->setMaximumDate(today);
    if (current.isValid())
        date->setMinimumDate(current);
    date->setDate(QDate(today.year(), today.month(), 1).addDays(-1) > current ? QDate(today.year(), today.month(), 1).addDays(-1)
                                                                               : (current.isValid() ? current : today));
    form->addRow(QStringLiteral("Festschreiben bis einschließlich:"), date);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    form->addRow(buttons);
    if (QorServices::execDialog(&dlg, title) != QDialog::Accepted)
        return;
    const QDate until = date->date();
    if (current.isValid() && until <= current)
        return;
    if (!QorServices::Message::yesNoQuestion(parent, title,
                                             QStringLiteral("Sollen alle Buchungen bis einschließlich %1 festgeschrieben werden? "
                                                            "Festgeschriebene Buchungen können nicht mehr geändert werden; die "
                                                            "Festschreibung kann nicht zurückgenommen werden.")
                                                 .arg(until.toString(QStringLiteral("dd.MM.yyyy"))),
                                             false))
        return;
    if (!QOR::QorGoBD::setFestgeschriebenBis(until, db))
        QorServices::Message::message(parent, title, QStringLiteral("Die Festschreibung konnte nicht gespeichert werden."));
}

int rs_rebRechnungenVerbuchenAssi()
{
    const QString op = QStringLiteral("rs_rebRechnungenVerbuchenAssi");
    if (KontFramework::hasAnswer(op))
        return KontFramework::run(op);
    KontFramework::calls() << op;
    QSqlDatabase* db = books();
    QWidget* parent = QorServices::DialogHelper::getDialogParent();
    const QString title = QStringLiteral("Rechnungen verbuchen");
    if (!db)
        return 0;
    const QDate locked = QOR::QorGoBD::getFestgeschriebenBis(db);
    if (!db->transaction())
        return 0;
    QSqlQuery due(*db), top(*db), head(*db), line(*db), mark(*db);
    due.prepare(QStringLiteral("SELECT r.Rechnungsnummer, r.Bezahlt, r.Betrag, COALESCE(NULLIF(TRIM(k.Firma), ''), "
                               "TRIM(COALESCE(k.Vorname, '') || ' ' || COALESCE(k.Name, ''))) FROM rebRechnungen r "
                               "LEFT JOIN rebKunden k ON k.Kundennummer = r.Kundennummer "
                               "WHERE COALESCE(r.Bezahlt, '') <> '' AND r.Buchungsnummer = 0 AND r.Bezahlt > ? "
                               "ORDER BY r.Bezahlt, r.Rechnungsnummer"));
    due.addBindValue(locked.isValid() ? locked.toString(Qt::ISODate) : QStringLiteral("0000-00-00"));
    bool ok = due.exec() && top.exec(QStringLiteral("SELECT COALESCE(MAX(Buchungsnummer), 0) FROM eurVerbucht")) && top.next()
              && head.prepare(QStringLiteral("INSERT INTO eurVerbucht (Buchungsnummer, Belegdatum, Buchungsdatum, Belegnummer) "
                                             "VALUES (?, ?, ?, ?)"))
              && line.prepare(QStringLiteral("INSERT INTO eurVerbuchtBuchungszeilen (Buchungsnummer, Buchungstext, Konto, "
                                             "Gegenkonto, Betrag, Haben) VALUES (?, ?, 0, 0, ?, 0)"))
              && mark.prepare(QStringLiteral("UPDATE rebRechnungen SET Buchungsnummer = ? WHERE Rechnungsnummer = ?"));
    qint64 number = ok ? top.value(0).toLongLong() : 0;
    int booked = 0;
    const QString today = zDate::today().toQDate().toString(Qt::ISODate);
    while (ok && due.next()) {
        ++number;
        const QString invoice = due.value(0).toString();
        head.bindValue(0, number);
        head.bindValue(1, due.value(1).toString());
        head.bindValue(2, today);
        head.bindValue(3, invoice);
        line.bindValue(0, number);
        line.bindValue(1, QStringLiteral("Rechnung %1 %2").arg(invoice, due.value(3).toString()).trimmed());
        line.bindValue(2, due.value(2).toLongLong());
        mark.bindValue(0, number);
        mark.bindValue(1, invoice);
        ok = head.exec() && line.exec() && mark.exec();
        ++booked;
    }
    if (!ok || !db->commit()) {
        db->rollback();
        QorServices::Message::message(parent, title, QStringLiteral("Die Rechnungen konnten nicht verbucht werden. Es wurde nichts geändert."));
        return 0;
    }
    QorServices::Message::message(parent, title,
                                  booked == 0 ? QStringLiteral("Es sind keine bezahlten Rechnungen zu verbuchen.")
                                              : QStringLiteral("%1 bezahlte Rechnungen wurden verbucht. Bitte ordnen Sie den "
                                                               "Buchungen die Konten zu.").arg(booked));
    return booked > 0 ? 1 : 0;
}
