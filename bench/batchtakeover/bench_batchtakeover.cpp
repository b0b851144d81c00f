// Batch takeover of 200 previous-year cases in a three-level folder tree by the recursive
// search: prints the search time, the run's files per second and the peak memory.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/mainwindow/rsevents.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {
// Saves generated previous-year cases into a folder tree, checks that the recursive search finds
// each of them, then runs the batch takeover with scripted answers. Figures are printed only after
// a complete run; otherwise the exit code tells the step: 1 for a failed save, 2 for a wrong
// search count, 3 for a wrong number of takeovers. The peak memory comes from the Linux process
// status and covers the whole process, including the building of the cases; it is -1 if it can't
// be read.
double peakMb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A line "VmHWM:   204800 kB" is cut to "204800 kB", its first word taken and divided by 1024,
    // which gives 200 MB.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testkit::TempHome home;
    QOR::Project::setAvailableModi(0x1 | 0x2 | 0x10000);
    QOR::Project::setCurrentModi(0x1);
    const int cases = argc > 1 ? std::atoi(argv[1]) : 200;
    const QString root = home.path() + QStringLiteral("/faelle");

    // 4 x 5 folders, the cases spread over the third level; each case holds 200 variables.
    DateiFabrik::setHeaderOverride({{QStringLiteral("programYear"), 2019}, {QStringLiteral("taxYear"), 2019}});
    for (int i = 0; i < cases; ++i) {
        // Case 27 goes to b3/k1/j7. All three parts repeat after 20 cases, so 200 cases fill 20
        // leaf folders with ten files each.
        const QString dir = QStringLiteral("%1/b%2/k%3/j%4").arg(root).arg(i % 4).arg(i / 4 % 5).arg(i % 10);
        QDir().mkpath(dir);
        const ProjektIndex slot = ProjektIndex::neu();
        for (int e = 0; e < 20; ++e) {
            DatenBase* el = slot.vezave()->GetDB(QStringLiteral("Ad_[M]\\Sks0001_\\Bds003_[1](%1)").arg(e + 1));
            for (int v = 0; v < 10; ++v)
                el->setValue(QStringLiteral("f%1").arg(v), DatenTyp(QStringLiteral("Wert %1-%2-%3").arg(i).arg(e).arg(v)));
        }
        // The file name carries i, so cases that share a folder don't overwrite each other.
        if (DateiFabrik::save(QStringLiteral("%1/fall%2.tl19").arg(dir).arg(i), slot, false) != 0)
            return 1;
        // Released in each round, so that the cases don't pile up in memory and raise the peak.
        ProjektIndex::release(slot);
    }
    // Cleared before the takeover, so that the 2019 header applies to the source cases only.
    DateiFabrik::setHeaderOverride({});

    rsDroMainWindow window;
    rs_setCommonMainWindow(&window);
    QElapsedTimer t;
    t.start();
    QStringList found;
    window.findFilesRecursive(root, rsCommonApplication::getFileTypeLastYearActMode(), &found);
    const qint64 searchMs = t.elapsed();
    if (found.size() != cases)
        return 2;

    testkit::InteractionScript script;
    // Queued before the run, which asks for them while it works: first the root folder, then two
    // questions answered with button 0.
    script.answerText(root).answerButton(0).answerButton(0);
    rsCommandEvt evt(1339, 42L);
    t.restart();
    const int saved = window.batchTakeover(&evt);
    const qint64 runMs = t.elapsed();
    // The window lives on the stack, so the global pointer is cleared before it goes, on the
    // failing return as well.
    rs_setCommonMainWindow(nullptr);
    if (saved != cases)
        return 3;

    std::printf("batch takeover: %d cases, 3-level tree\n", cases);
    std::printf("  search:       %lld ms\n", static_cast<long long>(searchMs));
    // 200 cases in 4,000 ms give 50.0 files/s; a run of 0 ms prints 0.0 instead of dividing by
    // zero.
    std::printf("  run:          %lld ms, %.1f files/s\n", static_cast<long long>(runMs),
                runMs > 0 ? cases * 1000.0 / runMs : 0.0);
    std::printf("  peak memory:  %.1f MB\n", peakMb());
    return 0;
}
