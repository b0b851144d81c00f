// Saving and loading a case with 50,000 variables: prints both times and the file size, and the
// time of a save through the main window (checks, lock file, autosave restart) for comparison.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testkit::TempHome home;
    const int variables = argc > 1 ? std::atoi(argv[1]) : 50000;
    const ProjektIndex idx = ProjektIndex::activeIndex();
    Vezave* v = GetVezavePtrGlobal(idx);
    // 500 elements of 100 variables in five value types.
    for (int e = 0; e < variables / 100; ++e) {
        DatenBase* el = v->GetDB(QStringLiteral("Ad_[M]\\Sks0001_\\Bds003_[1](%1)").arg(e + 1));
        for (int i = 0; i < 100; ++i) {
            const QString name = QStringLiteral("f%1").arg(i);
            switch (i % 5) {
            case 0: el->setValue(name, DatenTyp(QStringLiteral("Text %1-%2").arg(e).arg(i))); break;
            case 1: el->setValue(name, DatenTyp(e * 1.5 + i)); break;
            case 2: el->setValue(name, DatenTyp(EuroType::fromCent(e * 1000 + i))); break;
            case 3: el->setValue(name, DatenTyp(zDate(2020, 1 + i % 12, 1 + e % 28))); break;
            default: el->setValue(name, DatenTyp::fromBool(i % 2)); break;
            }
        }
    }
    const QString path = home.path() + QStringLiteral("/bench.tl20");
    const int rounds = 5;
    qint64 saveMs = 0, loadMs = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        if (DateiFabrik::save(path, idx) != 0)
            return 1;
        saveMs += t.elapsed();
        const ProjektIndex other = ProjektIndex::neu();
        t.restart();
        if (DateiFabrik::load(path, other, VORJAHRESDATEN_NEIN, nullptr, 0) != 0)
            return 2;
        loadMs += t.elapsed();
        if (GetVezavePtrGlobal(other)->countVariables() != v->countVariables())
            return 3;
        ProjektIndex::release(other);
    }
    const int count = v->countVariables();
    qint64 windowMs = 0;
    {
        rsDroMainWindow window;
        window.setFName(path);
        for (int r = 0; r < rounds; ++r) {
            v->SetSichernNoetig();
            QElapsedTimer t;
            t.start();
            if (window.saveFlow(nullptr, idx, 0, QString()) != 1)
                return 4;
            windowMs += t.elapsed();
        }
    }
    std::printf("variables: %d\nsave: %.1f ms\nload: %.1f ms\nfile size: %lld bytes\nsave through the window: %.1f ms\n",
                count, double(saveMs) / rounds, double(loadMs) / rounds,
                static_cast<long long>(QFileInfo(path).size()), double(windowMs) / rounds);
    return 0;
}
