// Start-up to the shown main window, and one GUI rebuild of a case with 5,000 variables.
// Prints both figures with their targets; run it pinned to one core (taskset -c 0).
#include "mainapp/venomain.h"
#include "kcore20/globalinst.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/mainwindow/rsevents.h"
#include "testkit/testkit.h"
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// 1,000 elements of five variables each.
void fillCase(Vezave* fall)
{
    for (int i = 1; i <= 1000; ++i)
        for (int f = 1; f <= 5; ++f)
            fall->setValueAt(QStringLiteral("Bm_[M]\\Bm0001_[%1]\\bm1_Wert%2").arg(i).arg(f), DatenTyp(double(i * f)));
}
} // namespace

int main()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testkit::TempHome home;
    // Nobody sits at a bench: every question (the start-up cloud login first) is answered "closed",
    // but for the one at the end: the filled case is closed without saving.
    testkit::InteractionScript nobody;
    QList<QByteArray> bytes{"tellumar", "-platform", "offscreen"};
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    QElapsedTimer sinceStart;
    qint64 startMs = -1;
    std::vector<double> rebuildMs;
    int variables = 0;
    rsCommonApplication::setRunHook([&](rsCommonApplication& app) {
        startMs = sinceStart.elapsed();
        QWidget* w = app.commonMainWidget();
        Vezave* fall = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        fillCase(fall);
        variables = fall->countVariables();
        QCoreApplication::sendPostedEvents();
        for (int run = 0; run < 20; ++run) {
            QOR::global::GetGlobal()->SetRebuildGUI();
            QCoreApplication::postEvent(w, new rsUpdateGuiEvent(1));
            QElapsedTimer t;
            t.start();
            QCoreApplication::sendPostedEvents(w, 0);
            rebuildMs.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        nobody.answerButton(QStringLiteral("Nicht speichern"));
        QTimer::singleShot(0, w, &QWidget::close);
    });
    sinceStart.start();
    tellumarMain(int(bytes.size()), argv.data());

    std::sort(rebuildMs.begin(), rebuildMs.end());
    const double median = rebuildMs.empty() ? -1 : rebuildMs[rebuildMs.size() / 2];
    std::printf("Programmstart bis Hauptfenster sichtbar: %lld ms (Ziel: unter 1000 ms)\n", static_cast<long long>(startMs));
    std::printf("GUI-Neuaufbau, Fall mit %d Variablen: %.2f ms Median aus %zu Läufen (Ziel: unter 100 ms)\n", variables,
                median, rebuildMs.size());
    std::printf("Fragen ohne Antwort geschlossen: %d\n", nobody.unexpected());
    return nobody.pending() == 0 ? 0 : 1;
}
