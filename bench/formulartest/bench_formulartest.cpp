// The form test: the comparison of 300 generated pages against 300 reference files (all equal,
// and with 3 pages changed), and the whole form test (prepare, then compare) on a case, whose
// forms here give four pages, per page.
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "bench/benchkit.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {
// A page file as the page writer makes it: 60 lines of labels and amounts.
QByteArray pageText(int page)
{
    QByteArray out;
    for (int line = 0; line < 60; ++line)
        out += QStringLiteral("Zeile %1 der Anlage %2: Betrag %3,00 EUR\n").arg(line).arg(page).arg(page * 100 + line).toUtf8();
    return out;
}

bool writeBenchFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

void fillFolders(const QString& ref, const QString& gen, int changed)
{
    QDir(ref).removeRecursively();
    QDir(gen).removeRecursively();
    QDir().mkpath(ref);
    QDir().mkpath(gen);
    for (int page = 1; page <= 300; ++page) {
        const QString name = QStringLiteral("/Anlage%1_1.%2").arg(page).arg(page % 3 == 0 ? QStringLiteral("anl") : QStringLiteral("frm"));
        QByteArray text = pageText(page);
        writeBenchFile(ref + name, text);
        if (page <= changed)
            text[10] = 'X';
        writeBenchFile(gen + name, text);
    }
}
} // namespace

int main(int argc, char** argv)
{
    const benchkit::Start start(argc, argv);

    const QString ref = start.home() + QStringLiteral("/Referenz/fall.tl20");
    const QString gen = start.home() + QStringLiteral("/testgen/fall.tl20");
    std::printf("Formulartest: Vergleich von 300 Seiten mit 300 Referenzdateien\n");
    for (int changed : {0, 3}) {
        for (int round = 1; round <= 3; ++round) {
            fillFolders(ref, gen, changed);
            QorPlatformApi::LogSink::clear();
            QElapsedTimer t;
            t.start();
            compareFormularFolders(ref, gen, QString());
            const double ms = benchkit::msSince(t);
            std::printf("  %d geändert, Durchgang %d: %.1f ms (%.3f ms je Seite), %d Fehlerzeilen, %d Dateien übrig\n", changed,
                        round, ms, ms / 300, int(QorPlatformApi::LogSink::texts(QorPlatformApi::LogSink::Error).size()),
                        int(QDir(gen).entryList(QDir::Files).size()));
        }
    }

    rsDroMainWindow w;
    const QString path = testkit::writeCaseFile(start.home() + QStringLiteral("/faelle/fall.tl20"));
    if (!w.openFileFlow(path, 1, false)) {
        std::printf("  Fall nicht geöffnet\n");
        return 1;
    }
    GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname"), DatenTyp("Erika"));
    for (const char* test : {"FormularPrepare", "FormularCompare"}) {
        QorPlatformApi::LogSink::clear();
        QElapsedTimer t;
        t.start();
        w.runFormularTest(QLatin1String(test), QString(), 0);
        const QStringList found = QorPlatformApi::LogSink::texts(QorPlatformApi::LogSink::Info).filter(QStringLiteral("Dokumente gefunden"));
        std::printf("  %s auf einem Fall: %.1f ms (%s)\n", test, benchkit::msSince(t), found.isEmpty() ? "keine Seiten" : qPrintable(found.first()));
    }
    return 0;
}
