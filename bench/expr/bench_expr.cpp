// Evaluation speed of a typical navigation condition: three calls combined with && and ||.
#include "vezave/assfunc.h"
#include "kcore20/data/eurotype.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/data/vezave.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"
#include "testkit/testkit.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testkit::TempHome home;
    QOR::Project::setCurrentModi(0x1);
    QOR::global::GetGlobal()->setVezavejahr(2020);
    AssiUserParserfunction::registerSet();

    const ProjektIndex pi = ProjektIndex::activeIndex();
    GetVezavePtrGlobal(pi)->setMainFilter(0x1);   // employment income only: all three calls run
    TVezave* st = new TVezave(2020);
    st->setVeranlagungsart(TVezave::GRV);
    st->set("zvE", DatenTyp(EuroType::fromDouble(42000)));
    pi.getVezaveberechnungPtr()->setVezave(st);

    const QString condition =
        QStringLiteral("isFilterNode(4768) && isMainFilter(KV) || getVezave(ESt)>5000");
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    int trueCount = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        trueCount += rs_execute(condition);
    const double seconds = timer.nsecsElapsed() / 1e9;

    std::printf("condition: %s\n", qPrintable(condition));
    std::printf("evaluations: %d (true: %d)\n", runs, trueCount);
    std::printf("time: %.3f s\n", seconds);
    std::printf("evaluations per second: %.0f\n", runs / seconds);
    const double calls = 3.0 * runs / seconds;
    std::printf("function calls per second: %.0f (Ziel: mindestens 2000000)%s\n", calls,
                calls >= 2e6 ? "" : " ZIEL VERFEHLT");
    return trueCount == runs ? 0 : 1;
}
