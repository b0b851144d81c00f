// The test mode's heavy paths: an input/output run over 300 synthetic cases of 5,000 variables
// (time and resident memory per case, which should both stay flat), the save-and-reload
// comparison of two 100,000-line dumps (equal, and with 1 % of the lines changed), and a
// reference comparison of 200,000 lines.
#include "mainapp/venomain.h"
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/options/venoini.h"
#include "kcore20/text/stringlistcompare.h"
#include "kgui20/rscommonapplication.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "bench/benchkit.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <vector>

namespace {
// 1,000 elements of five variables each.
void fillCase(Vezave* fall, int seed)
{
    for (int i = 1; i <= 1000; ++i)
        for (int f = 1; f <= 5; ++f)
            fall->setValueAt(QStringLiteral("Bm_[M]\\Bm0001_[%1]\\bm1_Wert%2").arg(i).arg(f), DatenTyp(double(seed + i * f)));
}

// Times each case from its header read to the next one.
class TimedRunner : public RegressionRunner
{
public:
    using RegressionRunner::RegressionRunner;
    std::vector<double> ms;
    std::vector<long> kb;

protected:
    void prepareCase(const QString& path) override
    {
        mark();
        RegressionRunner::prepareCase(path);
    }

public:
    void mark()
    {
        if (m_timer.isValid()) {
            ms.push_back(double(m_timer.nsecsElapsed()) / 1e6);
            kb.push_back(benchkit::residentKb());
        }
        m_timer.start();
    }

private:
    QElapsedTimer m_timer;
};

void ioRun(rsCommonApplication& app, const QString& folder)
{
    const int cases = 300;
    QStringList names;
    for (int c = 0; c < cases; ++c) {
        rs_neuesProjekt(ProjektIndex::activeIndex());
        fillCase(GetVezavePtrGlobal(ProjektIndex::activeIndex()), c);
        const QString name = QStringLiteral("fall%1.tl20").arg(c, 3, 10, QLatin1Char('0'));
        DateiFabrik::save(QDir(folder).filePath(name), ProjektIndex::activeIndex(), false);
        names << name;
    }
    QStringList args{"tellumar", "-TEST=Bench", "-IOTEST", "-SUBMODE=IO", "-TESTDATAROOTDIR=" + folder};
    TellumarParameter params(args + names);
    rs_setAnyTest(true);
    rs_setIOTest(1, true);
    rs_setTestSubMode(QStringLiteral("IO"));
    auto* window = qobject_cast<rsDroMainWindow*>(app.commonMainWidget());
    TimedRunner runner(window, VenoIni::getInstance(), &params);
    QStringList files;
    runner.run(files);
    runner.mark();
    std::printf("Ein-/Ausgabe-Lauf über %d Fälle mit je 5.000 Variablen (Laden, Prüfen, Sortieren, Speichern, Neuladen, Vergleich):\n", cases);
    for (size_t i = 0; i < runner.ms.size(); i += 30)
        std::printf("  Fall %3zu: %7.1f ms, %7ld kB belegt\n", i + 1, runner.ms[i], runner.kb[i]);
    if (!runner.ms.empty())
        std::printf("  Fall %3zu: %7.1f ms, %7ld kB belegt\n", runner.ms.size(), runner.ms.back(), runner.kb.back());
}

void dumpCompare()
{
    // Each list built on its own, as two dumps are: no shared data makes equality cheap.
    auto dumpLines = [] {
        QStringList l;
        for (int i = 0; i < 100000; ++i)
            l << QStringLiteral("    Bm_[M]\\Bm0001_[%1]\\bm1_Wert=%2").arg(i).arg(i * 7);
        return l;
    };
    const QStringList a = dumpLines();
    QStringList b = dumpLines();
    QStringList c = dumpLines();
    for (int i = 0; i < c.size(); i += 100)
        c[i] += QLatin1Char('1');
    const QList<QPair<const char*, QStringList*>> runs{{"gleich", &b}, {"1 % geändert", &c}};
    for (const auto& run : runs) {
        QElapsedTimer t;
        t.start();
        const int cmp = QOR::global::cmpStringSlist(a, *run.second);
        const int diff = cmp == 0 ? 0 : QOR::global::diffStringSlist(a, *run.second).size();
        std::printf("Speichern-Laden-Vergleich, 100.000 Zeilen, %s: %.1f ms (%d Differenzzeilen)\n", run.first,
                    double(t.nsecsElapsed()) / 1e6, diff);
    }
}

void referenceCompare(const QString& folder)
{
    QStringList lines;
    for (int i = 0; i < 200000; ++i)
        lines << QStringLiteral("Root\\Bm_[M]\\Bm0001_[%1]\\bm1_Wert=%2").arg(i).arg(i * 3);
    const QString ref = folder + QStringLiteral("/ref.txt"), gen = folder + QStringLiteral("/gen.txt");
    compareLinesWithReference(lines, ref, gen, true, false);
    QElapsedTimer t;
    t.start();
    compareLinesWithReference(lines, ref, gen, false, false);
    std::printf("Referenzvergleich, 200.000 Zeilen, gleich: %.1f ms\n", double(t.nsecsElapsed()) / 1e6);
    lines[100] += QLatin1Char('x');
    t.start();
    compareLinesWithReference(lines, ref, gen, false, false);
    std::printf("Referenzvergleich, 200.000 Zeilen, eine geändert: %.1f ms\n", double(t.nsecsElapsed()) / 1e6);
}
} // namespace

int main()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testkit::TempHome home;
    QList<QByteArray> bytes{"tellumar", "-platform", "offscreen"};
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const QString folder = home.path() + QStringLiteral("/faelle");
    QDir().mkpath(folder);
    rsCommonApplication::setRunHook([&](rsCommonApplication& app) {
        ioRun(app, folder);
        dumpCompare();
        referenceCompare(home.path());
        QTimer::singleShot(0, app.commonMainWidget(), &QWidget::close);
    });
    tellumarMain(int(bytes.size()), argv.data());
    return 0;
}
