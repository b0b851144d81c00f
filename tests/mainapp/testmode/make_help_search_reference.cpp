// Writes the help-search reference of a fixture case as a developer does: the case opened in the
// main window, the help index renewed through the developer command, then the reference command
// ("testgen/<case>_searchRef.testref" beside the case). Used by scripts/regression-fixtures.sh.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kgui20/help/helpsearch.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: make_help_search_reference <Falldatei>\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    testkit::TempHome home;
    rs_setAnyTest(true);
    testkit::resetProgram(0x10037);
    testkit::freshIncomeTaxCase();
    rsDroMainWindow w;
    const DateiFabrik::TellumarProjectInfo header(path, false);
    w.switchModeTo(header.getModiToLoadWithAbs(), 0);
    if (!w.openFileFlow(path, 1, false)) {
        std::fprintf(stderr, "Fall %s nicht geöffnet\n", qPrintable(path));
        return 1;
    }
    QOR::IndexerProcess* indexer = w.getHelpIndexer();
    bool ok = false;
    QEventLoop loop;
    QObject::connect(indexer, &QOR::IndexerProcess::finished, &loop, [&](bool done) {
        ok = done;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    w.testRenewSearchIndex();
    loop.exec();
    if (!ok) {
        std::fprintf(stderr, "Suchindex nicht erstellt\n");
        return 1;
    }
    testkit::InteractionScript script;
    script.answerButton(0);
    w.exportReferenzSearchResult();
    if (script.last().title != QLatin1String("Fertig")) {
        std::fprintf(stderr, "Referenz nicht geschrieben: %s\n", qPrintable(script.last().text));
        return 1;
    }
    return 0;
}
