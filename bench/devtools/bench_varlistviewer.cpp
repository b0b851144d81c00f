// The developer variable-list viewer on a case with 100,000 variables: the time from the
// shortcut to the shown window, then ten reopenings with time and resident memory each (which
// should stay flat: every opening replaces the sections of the one before).
#include "mainapp/rsdromainwindow.h"
#include "devtools/varlistdialogvezave.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "qorplatformapi512/testflags.h"
#include "bench/benchkit.h"
#include <QElapsedTimer>
#include <QFile>
#include <QShortcut>
#include <cstdio>

namespace {
QShortcut* shortcut(QWidget* w, const char* keys)
{
    for (QShortcut* s : w->findChildren<QShortcut*>())
        if (s->key() == QKeySequence(QString::fromLatin1(keys)))
            return s;
    return nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    const benchkit::Start start(argc, argv);
    QOR::global::rs_setTestFlags(1);
    rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("UseNewVarlistDlg"), QStringLiteral("Private"), 1);
    Vezave* fall = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    // 20,000 elements of five variables each.
    for (int i = 1; i <= 20000; ++i)
        for (int f = 1; f <= 5; ++f)
            fall->setValueAt(QStringLiteral("Bm_[M]\\Bm0001_[%1]\\bm1_Wert%2").arg(i).arg(f), DatenTyp(double(i * f)));
    std::printf("Fall mit %d Variablen\n", fall->countVariables());

    rsDroMainWindow w;
    QShortcut* keys = shortcut(&w, "Ctrl+Alt+S");
    if (!keys) {
        std::printf("Tastenkürzel Strg+Alt+S fehlt\n");
        return 1;
    }
    QElapsedTimer t;
    t.start();
    emit keys->activated();
    QOR::VarlistDialogVezave* viewer = QOR::VarlistDialogVezave::instance();
    if (!viewer || !viewer->isVisible()) {
        std::printf("Die Variablenlisten-Ansicht wurde nicht gezeigt\n");
        return 1;
    }
    QCoreApplication::processEvents();
    int shown = 0;
    for (int i = 0; i < viewer->sectionCount(); ++i)
        shown += viewer->sectionModel(i)->variableCount();
    std::printf("Strg+Alt+S bis sichtbar: %.1f ms (%d Abschnitte, %d Variablen gezeigt), %ld kB belegt\n",
                benchkit::msSince(t), viewer->sectionCount(), shown, benchkit::residentKb());
    for (int round = 1; round <= 10; ++round) {
        t.restart();
        emit keys->activated();
        QCoreApplication::processEvents();
        std::printf("  Öffnen %2d: %7.1f ms, %7ld kB belegt\n", round, benchkit::msSince(t), benchkit::residentKb());
    }
    delete viewer;
    return 0;
}
