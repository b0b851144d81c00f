// Export of the EÜR books with 100,000 bookings for the tax authority's data access:
// prints the rows written per second and the megabytes written per second.
#include "inc/export/gdp/gdpdueur.h"
#include "inc/export/gdp/gdpduexportinfo.h"
#include "inc/export/gdp/gdpduindex.h"
#include "kkont20/kont_.h"
#include "kkont20/kontofactory.h"
#include "kkont20/kontoglobal.h"
#include "testkit/testkit.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <functional>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testkit::TempHome home;
    const int bookings = argc > 1 ? std::atoi(argv[1]) : 100000;

    KontoGlobal konto;
    if (!konto.open(home.path() + "/konten.db"))
        return 1;
    KontoFactory::setActiveKonto(&konto);
    konto.setJahr(2020);
    QSqlDatabase* db = konto.GetDBConnect_Ptr();
    db->transaction();
    QSqlQuery q(*db);
    q.prepare("INSERT INTO eurKontenplan (Nummer, Bezeichnung) VALUES (?, ?)");
    for (int a = 0; a < 60; ++a) {
        q.addBindValue(1000 + a * 100);
        q.addBindValue(QStringLiteral("Konto \"%1\"; Sachkonto für Ausgaben").arg(a));
        q.exec();
    }
    q.exec("INSERT INTO eurVezaveschluessel (Vezaveschluessel, Bezeichnung) VALUES (0, 'ohne')");
    QSqlQuery b(*db);
    b.prepare("INSERT INTO eurVerbucht (Buchungsnummer, Belegdatum, Buchungsdatum, Belegnummer) VALUES (?, ?, ?, ?)");
    QSqlQuery z(*db);
    z.prepare("INSERT INTO eurVerbuchtBuchungszeilen (Buchungsnummer, Buchungstext, Konto, Gegenkonto, Betrag, Haben) "
              "VALUES (?, ?, ?, ?, ?, ?)");
    for (int i = 1; i <= bookings; ++i) {
        const QString date = QDate(2020, 1, 1).addDays(i % 366).toString(Qt::ISODate);
        b.addBindValue(i);
        b.addBindValue(date);
        b.addBindValue(date);
        b.addBindValue(QStringLiteral("RE-%1").arg(i));
        b.exec();
        z.addBindValue(i);
        z.addBindValue(QStringLiteral("Einkauf Nr. %1; Bürobedarf \"Papier\"").arg(i));
        z.addBindValue(1000 + (i % 60) * 100);
        z.addBindValue(1000 + ((i + 7) % 60) * 100);
        z.addBindValue(qint64(i) * 37 % 1000000);
        z.addBindValue(i % 2);
        z.exec();
    }
    q.exec("INSERT INTO eurUmsatz (Kennziffer, Betrag) VALUES (81, 123456)");
    db->commit();

    GDPDUExportInfo job;
    job.m_ExportKind = GDPDUExportInfo::KindEur;
    job.m_BaseDir = home.path() + "/ziel";
    QDir().mkpath(job.m_BaseDir);
    job.fillTableList(0, 2020);
    for (GDPDUTableInfo& t : job.m_Tables)
        t.m_Selected = 1;
    job.m_Years[1].m_Selected = 1;

    QElapsedTimer t;
    t.start();
    const int files = writeGdpduIndexXml(&job);
    const double seconds = t.nsecsElapsed() / 1e9;
    if (files != 6)
        return 2;

    // Data rows: the booking lines twice (journal and ledger), the chart and the balance list.
    qint64 rows = 0;
    qint64 bytes = 0;
    const QDir out(job.m_BaseDir + "/GDPdU-Export");
    for (const QFileInfo& fi : out.entryInfoList({"*.txt"}, QDir::Files)) {
        bytes += fi.size();
        QFile f(fi.filePath());
        f.open(QIODevice::ReadOnly);
        rows += f.readAll().count('\n') - 2;   // header line and empty last line
    }
    std::printf("gdpdu export: %d bookings, %lld rows, %.2f MB in %.3f s\n", bookings, static_cast<long long>(rows),
                bytes / 1e6, seconds);
    std::printf("rows/s: %.0f\nMB/s: %.2f\n", rows / seconds, bytes / 1e6 / seconds);
    // Where the time goes: building each table's text.
    QString h, ty, body;
    auto timed = [&](const char* name, const std::function<void()>& f) {
        QElapsedTimer e;
        e.start();
        f();
        std::printf("  %-14s %.3f s\n", name, e.nsecsElapsed() / 1e9);
    };
    timed("Kontenplan", [&] { buildEurKontenplanTable(h, ty, body, 1); });
    timed("Buchungsliste", [&] { buildEurBuchungslisteTable(h, ty, body, 1); });
    timed("SuSaliste", [&] { buildEurSuSalisteTable(h, ty, body); });
    timed("Sachkonten", [&] { buildEurSachkontenTable(h, ty, body, 1); });
    KontoFactory::setActiveKonto(nullptr);
    return 0;
}
