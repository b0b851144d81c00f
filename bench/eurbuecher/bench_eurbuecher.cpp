// The EÜR books under load: a bank statement of n rows (default 20,000) read, written as turnover,
// booked and given its accounts by the rules (target: under 2 s), and the profit by the law of a
// year of m bookings (default 100,000; target: under 200 ms). Prints the figures beside the targets.
#include "bench/benchkit.h"
#include "mainapp/bookings/buchungsimport.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kimp20/bankcsvleser.h"
#include "kkont20/eurbuecher.h"
#include "kkont20/kontframework.h"
#include "kkont20/kontofactory.h"
#include "kkont20/kontoglobal.h"
#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QVariant>
#include <ctime>

namespace {
// CPU time of this thread: on a busy machine the wall time also counts the waits for a core.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Art
{
    const char* name;
    const char* zweck;
    const char* betrag;
};
// Each purpose names its row, so no row is a duplicate of another.
const Art kArten[] = {{"Telekom Deutschland GmbH", "Rechnung Telefon %1", "-59,50"},
                      {"Müller & Söhne GmbH", "Rechnung 2020-%1 Webdesign", "2.380,00"},
                      {"Hausverwaltung Kunz", "Büromiete Beleg %1", "-500,00"},
                      {"Copyshop Schmitz", "Papier und Druck Beleg %1", "-23,80"},
                      {"Finanzamt Musterstadt", "USt-VA Monat Beleg %1", "-420,00"},
                      {"Sparkasse", "Kontoführungsentgelt Beleg %1", "-9,90"},
                      {"Tankstelle Nord", "Kraftstoff Beleg %1", "-65,00"}};

bool setUp(KontoGlobal& books, const QString& path)
{
    QString error;
    if (!books.open(path) || !EurBuecher::kontenplanEinrichten(*books.GetDBConnectKonto_Ptr(), QStringLiteral("SKR03"), &error))
        return false;
    books.setJahr(2020);
    QSqlQuery q(*books.GetDBConnectKonto_Ptr());
    return q.exec(QStringLiteral("INSERT INTO eurBankverbindung (BankverbindungID, Bezeichnung, Konto, KontoArt) VALUES (1, 'Giro', 1200, 1)"));
}
} // namespace

int main(int argc, char** argv)
{
    benchkit::Start start(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int m = argc > 2 ? std::atoi(argv[2]) : 100000;
    QOR::Project::setCurrentModi(0x200);

    // The statement.
    const QString csv = start.home() + QStringLiteral("/auszug.csv");
    {
        QFile f(csv);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray text = "Buchungstag;Wertstellung;Empfänger/Auftraggeber;Verwendungszweck;Betrag;Währung\n";
        const QDate first(2020, 1, 1);
        for (int i = 0; i < n; ++i) {
            const Art& a = kArten[i % 7];
            const QString day = first.addDays(i % 366).toString(QStringLiteral("dd.MM.yyyy"));
            text += QStringLiteral("%1;%1;%2;%3;%4;EUR\n").arg(day, QString::fromUtf8(a.name), QString::fromUtf8(a.zweck).arg(i),
                                                              QString::fromLatin1(a.betrag))
                        .toUtf8();
        }
        f.write(text);
    }
    KontoGlobal books;
    if (!setUp(books, start.home() + QStringLiteral("/import.sqlite")))
        return 1;
    KontoFactory::setActiveKonto(&books);
    QElapsedTimer t;
    t.start();
    const double importCpu0 = cpuMs();
    BankCsvLeser::Ergebnis r;
    QString error;
    if (!BankCsvLeser::lies(csv, r, &error))
        return 1;
    const double readMs = benchkit::msSince(t);
    QList<rsVedoVizazCommon::Transaction> list;
    for (const BankCsvLeser::Zeile& z : r.zeilen)
        list << eurTransaktion(z.umsatz, QStringLiteral("1"));
    QMap<QString, QOR::UpdateKontoInfo> infos;
    bool failed = false;
    books.updateUmsatz(2, 1, list, infos, false, &failed);
    const double writeMs = benchkit::msSince(t) - readMs;
    const int booked = rs_umsatzUebernahme(0, QString(), false);
    const double bookMs = benchkit::msSince(t) - readMs - writeMs;
    const int assigned = eurBuchungenKontieren(books, 1);
    const double totalMs = benchkit::msSince(t);
    const double importCpuMs = cpuMs() - importCpu0;
    std::printf("import rows=%d read_ms=%.0f turnover_ms=%.0f booking_ms=%.0f accounts_ms=%.0f total_ms=%.0f cpu_ms=%.0f "
                "target_ms=2000 booked=%d assigned=%d failed=%d%s\n",
                n, readMs, writeMs, bookMs, totalMs - readMs - writeMs - bookMs, totalMs, importCpuMs, booked, assigned,
                failed ? 1 : 0, totalMs < 2000 ? "" : " ZIEL VERFEHLT");
    KontoFactory::setActiveKonto(nullptr);

    // A year of m bookings.
    KontoGlobal year;
    if (!setUp(year, start.home() + QStringLiteral("/jahr.sqlite")))
        return 1;
    {
        QSqlDatabase& db = *year.GetDBConnectKonto_Ptr();
        db.transaction();
        QSqlQuery head(db), line(db);
        head.prepare(QStringLiteral("INSERT INTO eurVerbucht (Buchungsnummer, Belegdatum) VALUES (?, ?)"));
        line.prepare(QStringLiteral("INSERT INTO eurVerbuchtBuchungszeilen (Buchungsnummer, Konto, Gegenkonto, Betrag, Haben, "
                                    "Vezaveschluessel, Empfaenger) VALUES (?, ?, 1200, ?, ?, ?, ?)"));
        const int konten[] = {8400, 4930, 4920, 4650, 4630, 1780, 4320, 8300};
        const int schluessel[] = {1, 9, 9, 9, 9, 0, 0, 2};
        for (int i = 1; i <= m; ++i) {
            head.bindValue(0, i);
            head.bindValue(1, QDate(2020, 1, 1).addDays(i % 366).toString(Qt::ISODate));
            head.exec();
            const int k = i % 8;
            line.bindValue(0, i);
            line.bindValue(1, konten[k]);
            line.bindValue(2, 1000 + (i % 97) * 13);
            line.bindValue(3, (k == 0 || k == 7) ? 1 : 0);
            line.bindValue(4, schluessel[k]);
            line.bindValue(5, k == 4 ? QStringLiteral("Kunde %1").arg(i % 500) : QString());
            line.exec();
        }
        db.commit();
    }
    t.restart();
    const double cpu0 = cpuMs();
    EurBuecher::Gelesen gelesen;
    const bool read = EurBuecher::lies(*year.GetDBConnectKonto_Ptr(), 2020, false, gelesen);
    const double readBooksMs = benchkit::msSince(t);
    const EurGewinn::Blatt blatt = EurGewinn::berechne(gelesen.eingaben);
    const double profitMs = benchkit::msSince(t);
    const double profitCpuMs = cpuMs() - cpu0;
    std::printf("profit bookings=%d read_ms=%.0f law_ms=%.0f ms=%.0f cpu_ms=%.0f target_ms=200 ok=%d profit_cents=%lld%s\n", m,
                readBooksMs, profitMs - readBooksMs, profitMs, profitCpuMs, read && blatt.ok ? 1 : 0,
                static_cast<long long>(blatt.gewinn), profitMs < 200 ? "" : " ZIEL VERFEHLT");
    return 0;
}
