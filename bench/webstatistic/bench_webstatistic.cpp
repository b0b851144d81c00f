// Report over 1,000 and 10,000 generated case files of about 3 KB each.
// Prints files per second, MB per second and the peak memory of the run; each size runs
// in its own process so that the peaks do not mix.

#include "webstatistic/casefilegenerator.h"
#include "webstatistic/webstatistictool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
int runOnce(int files)
{
    wstest::CaseFolder folder;
    std::mt19937 rng(4711u);
    qint64 bytes = 0;
    for (int i = 0; i < files; ++i)
        bytes += QFileInfo(folder.add(wstest::randomCase(rng))).size();
    QTemporaryDir out;
    struct rusage before;
    getrusage(RUSAGE_SELF, &before);

    QElapsedTimer timer;
    timer.start();
    QString error;
    const bool ok = WebStatisticTool().createWebStatisticHtml(folder.path(), out.filePath("webstatistic.html"), error);
    const double seconds = timer.nsecsElapsed() / 1e9;

    struct rusage after;
    getrusage(RUSAGE_SELF, &after);
    if (!ok) {
        std::printf("%d files: failed: %s\n", files, qPrintable(error));
        return 1;
    }
    std::printf("%6d files  %7.1f KB avg  %6.2f s  %8.0f files/s  %6.2f MB/s  peak RSS %ld KB (before run %ld KB)\n",
                files, bytes / 1024.0 / files, seconds, files / seconds, bytes / 1e6 / seconds, after.ru_maxrss,
                before.ru_maxrss);
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rc = 0;
    for (int files : {1000, 10000}) {
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0)
        {
            const int r = runOnce(files);
            std::fflush(stdout);
            _exit(r);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        rc |= WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
    return rc;
}
