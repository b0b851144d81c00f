// The what-if mode switched on and off again (discard, then keep) on cases of 1,000 and 10,000
// variables, or of the sizes given as arguments (e.g. 100000): prints the times in ms.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "qorservices512/interaction.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

namespace {
void fill(Vezave* v, int variables)
{
    for (int e = 0; e < (variables + 99) / 100; ++e) {
        DatenBase* el = v->GetDB(QStringLiteral("Ad_[M]\\Sks0001_\\Bds003_[1](%1)").arg(e + 1));
        for (int i = 0; i < 100 && e * 100 + i < variables; ++i)
            el->setValue(QStringLiteral("f%1").arg(i), DatenTyp(QStringLiteral("Wert %1-%2").arg(e).arg(i)));
    }
}

// One round: on, a change, off with the choice (0 discard, 1 keep); the times of on and off.
bool round(rsDroMainWindow& w, int choice, qint64* onMs, qint64* offMs)
{
    QElapsedTimer t;
    t.start();
    QOR::global::SendQtWmCommand(3020, 0L, &w);
    *onMs = t.elapsed();
    if (!w.isPlanspielModus())
        return false;
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    v->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname"), DatenTyp(QStringLiteral("Planspiel")));
    v->SetSichernNoetig();
    testkit::InteractionScript s;
    s.answerButton(choice);
    t.restart();
    QOR::global::SendQtWmCommand(3021, 0L, &w);
    *offMs = t.elapsed();
    return !w.isPlanspielModus();
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 10000};
    std::printf("%10s %10s %12s %10s %12s\n", "variables", "on ms", "discard ms", "on ms", "keep ms");
    for (int n : sizes) {
        testkit::TempHome home;
        ProjektIndex::resetAll();
        fill(GetVezavePtrGlobal(ProjektIndex::activeIndex()), n);
        rsDroMainWindow w;
        w.setFName(home.path() + QStringLiteral("/bench.tl20"));
        qint64 on1 = 0, off1 = 0, on2 = 0, off2 = 0;
        if (!round(w, 0, &on1, &off1) || !round(w, 1, &on2, &off2)) {
            std::printf("what-if mode failed at %d variables\n", n);
            return 1;
        }
        std::printf("%10d %10lld %12lld %10lld %12lld\n", GetVezavePtrGlobal(ProjektIndex::activeIndex())->countVariables(),
                    static_cast<long long>(on1), static_cast<long long>(off1), static_cast<long long>(on2),
                    static_cast<long long>(off2));
        QCoreApplication::sendPostedEvents();
    }
    return 0;
}
