// Kills a process that keeps saving one case at random moments and checks after every kill that
// the case loads, whole, as the version saved last or the one before. Prints trials and losses.
// Usage: bench_crashsave [trials=300]
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "testkit/testkit.h"
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>

namespace {
const int Fields = 400;
QString field(int i) { return QStringLiteral("Ad_[M]\\Ad0031_[%1]\\wert").arg(i); }

// The version a loaded case holds, -1 when its fields disagree (a half-written case).
int versionOf(const ProjektIndex& idx)
{
    Vezave* v = GetVezavePtrGlobal(idx);
    const int version = v->value(field(0)).getText().toInt();
    for (int i = 1; i < Fields; ++i)
        if (v->value(field(i)).getText().toInt() != version)
            return -1;
    return version;
}

void fill(const ProjektIndex& idx, int version)
{
    for (int i = 0; i < Fields; ++i)
        GetVezavePtrGlobal(idx)->setValueAt(field(i), DatenTyp(QString::number(version)));
}

// The saving process: continues from the version in the file and saves until it is killed.
int saver(const QString& path)
{
    const ProjektIndex idx = ProjektIndex::activeIndex();
    if (DateiFabrik::load(path, idx, VORJAHRESDATEN_NEIN, nullptr, 0) != 0)
        return 2;
    int version = versionOf(idx);
    std::printf("bereit\n");
    std::fflush(stdout);
    for (;;) {
        fill(idx, ++version);
        if (DateiFabrik::save(path, idx) != 0)
            return 3;
    }
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testkit::TempHome home;
    QOR::Project::setCurrentModi(0x1);
    if (argc == 3 && qstrcmp(argv[1], "--speichern") == 0)
        return saver(QString::fromLocal8Bit(argv[2]));
    const int trials = argc > 1 ? std::atoi(argv[1]) : 300;
    const QString path = home.path() + QStringLiteral("/absturz.tl20");
    fill(ProjektIndex::activeIndex(), 0);
    if (DateiFabrik::save(path, ProjektIndex::activeIndex()) != 0)
        return 1;
    int losses = 0, lastVersion = 0, mostTemps = 0, failedStarts = 0;
    for (int t = 0; t < trials; ++t) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--speichern"), path});
        if (!child.waitForReadyRead(30000)) {
            ++failedStarts;
            child.kill();
            child.waitForFinished();
            continue;
        }
        QThread::usleep(QRandomGenerator::global()->bounded(40000u));
        child.kill();
        child.waitForFinished();
        const QStringList temps = QDir(home.path()).entryList({QStringLiteral(".*.tellumar-*.tmp")}, QDir::Files | QDir::Hidden);
        mostTemps = qMax(mostTemps, temps.size());
        const ProjektIndex check = ProjektIndex::neu();
        const DB_ERROR res = DateiFabrik::load(path, check, VORJAHRESDATEN_NEIN, nullptr, 0);
        const int version = res == 0 ? versionOf(check) : -1;
        ProjektIndex::release(check);
        if (version < lastVersion) {
            ++losses;
            std::printf("Verlust im Versuch %d: Fehler %d, Version %d (zuletzt %d)\n", t + 1, res, version, lastVersion);
        } else {
            lastVersion = version;
        }
    }
    std::printf("trials %d  losses %d  failed starts %d  versions saved %d  temporary files left at most %d\n", trials,
                losses, failedStarts, lastVersion, mostTemps);
    return losses == 0 && failedStarts == 0 ? 0 : 1;
}
