// Locking the EÜR bookings up to the end of a VAT pre-declaration's period.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/globalinst.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/text/zdate.h"
#include "kkont20/kontoglobal.h"
#include "kkont20/qorgobd.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/message.h"
#include "qorservices512/messagehinweis.h"
#include <QDate>

namespace {
const QString Caption = QStringLiteral("Festschreiben der Buchungen erforderlich");
const QString Regeln = QStringLiteral(
    "<p>Auch Einnahmen-Überschuss-Rechner müssen sich an allgemeine Regeln der Buchführung halten. Diese Regeln (GoBD) "
    "sehen Folgendes vor:</p><p>Sämtliche Buchungen sind möglichst zeitnah festzuschreiben, so dass sie nicht mehr "
    "gelöscht oder überschrieben werden können.</p>");
} // namespace

void rsDroMainWindow::festschreibungsdatumSetzenNachUstVA(int monat, int quartal, bool mode_va)
{
    if (mode_va) {
        qorMessageHinweis(this,
                          rs_replaceMacroText(
                              QStringLiteral("<p>Falls die gerade übermittelte Umsatzsteuer-Voranmeldung auf Buchungen beruht, "
                                             "die im Programm-Modul $TR(Einnahmen-Überschuss-Rechnung) erfasst wurden, beachten "
                                             "Sie bitte Folgendes:</p>")
                              + Regeln
                              + QStringLiteral("<p>Bitte schreiben Sie deshalb alle Buchungen im Programm-Modul "
                                               "$TR(Einnahmen-Überschuss-Rechnung) bis zum Ende dieses "
                                               "Umsatzsteuer-Voranmeldungszeitraums fest.</p>")),
                          false, Caption);
        return;
    }
    // A period that is neither a month nor a quarter never moves the lock.
    if (quartal > 4 || (quartal <= 0 && (monat < 1 || monat > 12))) {
        rs_logWarning(QStringLiteral("Festschreibung nach UStVA: ungültiger Zeitraum (Monat %1, Quartal %2)").arg(monat).arg(quartal));
        return;
    }
    const int endMonth = quartal > 0 ? quartal * 3 : monat;
    KontoGlobal* konto = KontoGlobal::forCase(ProjektIndex::activeIndex());
    if (konto && !konto->isOpen())
        konto = nullptr;
    int year = konto ? konto->getJahr() : 0;
    if (year <= 0)
        year = QOR::global::GetGlobal()->getVezavejahr();
    const QDate end(year, endMonth, QDate(year, endMonth, 1).daysInMonth());
    if (!end.isValid())
        return;
    QSqlDatabase* db = konto ? konto->GetDBConnect_Ptr() : nullptr;
    const QDate current = QOR::QorGoBD::getFestgeschriebenBis(db);
    if (current.isValid() && end <= current)
        return;
    // The user is told the bookings are locked only when the lock was stored.
    if (!QOR::QorGoBD::setFestgeschriebenBis(end, db, true) || QOR::QorGoBD::getFestgeschriebenBis(db) != end) {
        qorMessageError(this,
                        QStringLiteral("Das Festschreibungsdatum %1 konnte nicht gespeichert werden. Die Buchungen sind "
                                       "nicht festgeschrieben.")
                            .arg(zDate(end).getString(QStringLiteral("dd.mm.yyyy"))),
                        false, QStringLiteral("Fehler"));
        return;
    }
    qorMessageHinweis(this,
                      Regeln + QStringLiteral("<p>Daher sind jetzt alle Buchungen bis einschließlich ")
                          + zDate(end).getString(QStringLiteral("dd.mm.yyyy"))
                          + QStringLiteral(" festgeschrieben.</p><p>Falls Sie eine Buchung im Festschreibungszeitraum ändern, "
                                           "wird diese mittels Gegenbuchung storniert und eine neue Buchung angelegt. Damit "
                                           "werden alle Änderungen protokolliert und den Anforderungen ordnungsgemäßer "
                                           "Buchführung entsprochen.</p>"),
                      false, Caption);
}
