// Closing a 50 MB cloud case against an account list of 1,000 stored cases: upload, unlock,
// backup copy. Prints the seconds and MB/s of each run and the median.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/cloud/cloudfile.h"
#include "kcore20/program/project.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int Entries = 1000;
constexpr qint64 CaseBytes = 50LL * 1024 * 1024;

bool writeLocalCase(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1024 * 1024, 'x');
    for (qint64 written = 0; written < CaseBytes; written += block.size())
        if (f.write(block) != block.size())
            return false;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rs_setAnyTest(true);
    testkit::TempHome home;
    testkit::LocalCloud account;
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    QOR::Project::setAvailableModi(0x1);
    QOR::Project::setCurrentModi(0x1);

    const QString small = home.path() + "/klein.tl20";
    {
        QFile f(small);
        f.open(QIODevice::WriteOnly);
        f.write("klein");
    }
    cloudFile last;
    for (int i = 0; i < Entries; ++i) {
        cloudFile c;
        c.name = QStringLiteral("Fall %1").arg(i + 1);
        c.year = 2019;
        c.kind = QStringLiteral("EST");
        if (!cloud->uploadFile(small, c).isOk()) {
            std::fprintf(stderr, "upload of entry %d failed\n", i);
            return 1;
        }
        last = c;
    }

    rsDroMainWindow window;
    std::vector<double> seconds;
    for (int run = 0; run < 5; ++run) {
        cloud->lockFile(last);
        const QString local = rsZuzudiDozarUtils::cloudFileDirectory(true) + "/" + last.fileName();
        if (!writeLocalCase(local) || !last.writeAccFile(local + ".acc")) {
            std::fprintf(stderr, "local case not written\n");
            return 1;
        }
        window.setFName(local);
        QElapsedTimer t;
        t.start();
        window.closeCloudFile();
        const double s = double(t.nsecsElapsed()) / 1e9;
        if (!window.getFName().isEmpty()) {
            std::fprintf(stderr, "case was not closed\n");
            return 1;
        }
        seconds.push_back(s);
        std::printf("run %d: %.3f s, %.1f MB/s\n", run + 1, s, double(CaseBytes) / (1024.0 * 1024.0) / s);
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    std::printf("close of a 50 MB cloud case, %d list entries: median %.3f s, %.1f MB/s\n", Entries, median,
                double(CaseBytes) / (1024.0 * 1024.0) / median);
    return 0;
}
