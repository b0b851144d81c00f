// Cost of the two paths every command and option read goes through.
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <benchmark/benchmark.h>

namespace {
class CountingWindow : public rsVezaveMainWindow
{
public:
    long count = 0;
    long command(rsCommandEvt* evt) override { return count += evt->getCommandId() & 1; }
};
} // namespace

static void BM_SendCommand(benchmark::State& state)
{
    CountingWindow w;
    for (auto _ : state)
        benchmark::DoNotOptimize(QOR::global::SendQtWmCommand(3019, 0L, &w));
}
BENCHMARK(BM_SendCommand);

static void BM_PostAndDispatchCommand(benchmark::State& state)
{
    CountingWindow w;
    for (auto _ : state) {
        QOR::global::PostQtWmCommand(1316, QStringLiteral("NOTAVAILABLE"), &w);
        QCoreApplication::sendPostedEvents(&w);
    }
}
BENCHMARK(BM_PostAndDispatchCommand);

static void BM_OptionLookup(benchmark::State& state)
{
    testkit::TempHome home;
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    o->updateOptionData("UseStartcenter", "Private", 1);
    o->updateOptionDataNotPersistent("validateDataKXAactive", "Printer", 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(o->getOptionInt("UseStartcenter", "Private"));
        benchmark::DoNotOptimize(o->getOptionInt("validateDataKXAactive", "Printer"));
    }
}
BENCHMARK(BM_OptionLookup);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
