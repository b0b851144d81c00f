/*
 * Turns the books of a case into text lines and compares them with what a case file expects. A run
 * logs its call, returns a preset answer if there is one, and otherwise hands the lines of the
 * active case's books to vergleiche. The call log and the preset answer are static, so they
 * outlive a single test object until reset clears them.
 */
#include "konttest.h"
#include "kcore20/casefile/projektindex.h"
#include "kkont20/eurbuchungen.h"
#include "kkont20/eurbuecher.h"
#include "kkont20/kontoglobal.h"
#include <QSqlQuery>
#include <optional>

namespace {
// Empty means no preset: run then does the real comparison.
std::optional<bool>& forced()
{
    static std::optional<bool> r;
    return r;
}

// The sign is set apart because integer division would lose it below one euro: -50 gives "-0,50",
// -1205 gives "-12,05".
QString euro(qint64 cents)
{
    const qint64 a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2,%3").arg(cents < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}
} // namespace

QStringList KontTest::zeilen(KontoGlobal* books)
{
    if (!books || !books->isOpen())
        return {QStringLiteral("keine Buchhaltung")};
    QSqlDatabase& db = *books->GetDBConnect_Ptr();
    const int jahr = books->getJahr();
    QStringList out{QStringLiteral("Jahr=%1").arg(jahr)};
    const EurGewinn::Blatt blatt = EurBuecher::gewinn(db, jahr);
    // A failed profit sheet puts its errors in place of the figures; the bookings still follow.
    if (!blatt.ok) {
        for (const QString& f : blatt.fehler)
            out << QStringLiteral("Fehler=") + f;
    } else {
        for (auto it = blatt.kennzahlen.constBegin(); it != blatt.kennzahlen.constEnd(); ++it)
            out << QStringLiteral("Kz%1=%2").arg(it.key()).arg(euro(it.value()));
        out << QStringLiteral("Einnahmen=") + euro(blatt.einnahmen) << QStringLiteral("Ausgaben=") + euro(blatt.ausgaben)
            << QStringLiteral("Gewinn=") + euro(blatt.gewinn);
        for (const EurGewinn::AnlagenZeile& a : blatt.anlagen)
            out << QStringLiteral("Anlage %1|%2|%3|%4|%5|%6|%7")
                       .arg(a.anlage.bezeichnung)
                       .arg(a.anlage.konto)
                       .arg(euro(a.buchwertBeginn), euro(a.zugang), euro(a.abschreibung), euro(a.restbuchwertAbgang), euro(a.buchwertEnde));
    }
    QSqlQuery q(db);
    // Sorting by number keeps the lines in the same order from run to run.
    if (!q.exec(QStringLiteral("SELECT Buchungsnummer FROM eurVerbucht ORDER BY Buchungsnummer"))) {
        out << QStringLiteral("Buchungen nicht lesbar");
        return out;
    }
    while (q.next()) {
        const EurBuchungen::Buchung b = EurBuchungen::lies(*books, q.value(0).toLongLong());
        out << QStringLiteral("Buchung %1|%2|%3|%4|%5|%6|%7|%8|%9")
                   .arg(b.nummer)
                   .arg(b.belegdatum.toString(Qt::ISODate), b.belegnummer, b.text, euro(b.betrag))
                   .arg(b.einnahme ? b.gegenkonto : b.konto)
                   .arg(b.einnahme ? b.konto : b.gegenkonto)
                   .arg(b.schluessel)
                   .arg(b.storno ? QStringLiteral("Storno") : b.storniert ? QStringLiteral("storniert") : QString());
    }
    return out;
}

bool KontTest::run(const QString& caseFile, int testType, QHash<QString, QVariant>&)
{
    // Logged before the preset is checked, so preset runs are recorded too.
    calls() << QStringLiteral("KontTest %1 %2").arg(testType).arg(caseFile);
    if (forced())
        return *forced();
    // Without m_kont the null books still get compared, as the single line "keine Buchhaltung".
    KontoGlobal* books = m_kont ? KontoGlobal::forCase(ProjektIndex::activeIndex()) : nullptr;
    return vergleiche(QStringLiteral("KontTest"), caseFile, testType, zeilen(books));
}

QStringList& KontTest::calls()
{
    static QStringList c;
    return c;
}

void KontTest::setResult(bool equal) { forced() = equal; }

void KontTest::reset()
{
    calls().clear();
    forced().reset();
}
