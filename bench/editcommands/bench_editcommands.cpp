// Reopening the last dialog (1208) over a protocol of 100,000 entries, showing the last sent
// return (8992) of 20 documents of 5 MB each, and the quick print (3231). Prints the
// milliseconds of each of five runs, the median, and MB/s for the documents.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/protokoll_.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/dataview/formviewer.h"
#include "kgui20/mainwindow/rsevents.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/testflags.h"
#include "qorservices512/interaction.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int ProtocolEntries = 100000;
constexpr int Documents = 20;
constexpr qint64 DocumentBytes = 5LL * 1024 * 1024;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Window : rsDroMainWindow
{
    int opened = 0;
    void openDialog(const QString&) override { ++opened; }
};
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testkit::TempHome home;
    QorServices::Interaction::setHandler([](const QorServices::Question&) { return QorServices::Answer(); });
    QOR::Project::setCurrentModi(ProgramMode::EST);
    Window w;

    // 1208: the only qualifying entry is the last one.
    Protokoll_* protocol = ProjektIndex::activeIndex().GetProtokoll();
    for (int i = 0; i < ProtocolEntries - 1; ++i)
        protocol->Add(903, unsigned(i), QStringLiteral("x"));
    protocol->Add(100, 0, QStringLiteral("AA[M]\\AA0001"));
    std::vector<double> reopen;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        rsCommandEvt evt(1208, 0L);
        w.command(&evt);
        reopen.push_back(t.nsecsElapsed() / 1e6);
        std::printf("1208 over %d entries: %.2f ms\n", ProtocolEntries, reopen.back());
    }
    std::printf("1208 median: %.2f ms (dialogs opened %d)\n", median(reopen), w.opened);

    // 8992: 20 documents of 5 MB in the case's document container.
    const QString source = QorPlatformApi::Folders::writableHome() + QStringLiteral("/doc.pdf");
    {
        QFile f(source);
        f.open(QIODevice::WriteOnly);
        const QByteArray block(1024 * 1024, 'p');
        for (qint64 n = 0; n < DocumentBytes; n += block.size())
            f.write(block);
    }
    qorAbgabeDaten filing(qorAbgabeDaten::ElsterAbgabe, QorServices::BesitzerStpfl, zDateTime::currentDateTime());
    {
        std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> c(ProjektIndex::activeIndex().documentContainer(1, 1, 2));
        for (int i = 0; i < Documents; ++i)
            filing.addDocument(2, i, c->addFile(source, QStringLiteral("Dokument %1").arg(i + 1)));
    }
    AbgabeContainer().addAbgabe(filing);
    rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("UseNewPrintViewer"), QString(), 1);
    std::vector<double> docs;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        rsCommandEvt evt(8992, 0L);
        w.command(&evt);
        docs.push_back(t.nsecsElapsed() / 1e6);
        std::printf("8992 with %d x 5 MB: %.1f ms, %.0f MB/s\n", Documents, docs.back(), Documents * 5.0 / (docs.back() / 1000.0));
    }
    const double m = median(docs);
    std::printf("8992 median: %.1f ms, %.0f MB/s (documents shown %d)\n", m, Documents * 5.0 / (m / 1000.0),
                int(QOR::FormViewer::shown().size()));

    // 3231: the quick print of the whole return (no question in a test run).
    rs_setAnyTest(true);
    std::vector<double> print;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        rsCommandEvt evt(3231, 0L);
        w.command(&evt);
        print.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("3231 quick print median: %.2f ms\n", median(print));
    QorServices::Interaction::clearHandler();
    return 0;
}
