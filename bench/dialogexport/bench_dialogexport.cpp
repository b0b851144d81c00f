// The dialog export over 5,000 navigation nodes (50 themes of 99 dialogs with 8 fields each):
// collecting the dialogs as JSON, and the developer command writing the whole file, beside the floor:
// the same bytes written plainly into one file.
#include "mainapp/rsdromainwindow.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "qorplatformapi512/testflags.h"
#include "bench/benchkit.h"
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

int main(int argc, char** argv)
{
    const benchkit::Start start(argc, argv);
    rsDroMainWindow w;

    rsNaviTreeBase_ tree;
    int nodes = 0;
    for (int theme = 0; theme < 50; ++theme) {
        const QString themePath = QStringLiteral("T%1[M]").arg(theme);
        rsNaviNode* top = tree.addNode(std::make_unique<rsNaviNode>(themePath, QStringLiteral("Thema %1").arg(theme)));
        ++nodes;
        for (int d = 0; d < 99; ++d) {
            const QString name = QStringLiteral("BD%1%2").arg(theme, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
            auto node = std::make_unique<rsNaviNode>(themePath + QLatin1Char('\\') + name, QStringLiteral("Dialog %1").arg(name), 1,
                                                     QorServices::NaviPath(QStringLiteral("Bd_[M]\\%1_").arg(name)));
            node->setName(name + QStringLiteral("[1]"));
            rsNaviNode::FieldList fields;
            for (int f = 1; f <= 8; ++f)
                fields.append({QStringLiteral("bd_Feld%1").arg(f), QStringLiteral("Feld %1 von %2").arg(f).arg(name)});
            node->setFields(fields);
            tree.addNode(std::move(node), top);
            ++nodes;
        }
    }
    rs_setNaviTree(&tree);
    std::printf("Dialogexport über %d Navigationsknoten\n", nodes);

    for (int round = 1; round <= 3; ++round) {
        QElapsedTimer t;
        t.start();
        QJsonArray dialogs;
        for (rsNaviNode* top : tree.topLevelNodes())
            w.collectDialogsAsJson(top, dialogs);
        const double collectMs = benchkit::msSince(t);
        t.restart();
        const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("dialogs"), dialogs}}).toJson();
        std::printf("  Durchgang %d: Sammeln %.1f ms (%d Dialoge), JSON %.1f ms (%.1f MB)\n", round, collectMs,
                    int(dialogs.size()), benchkit::msSince(t), json.size() / 1e6);
    }

    const QString target = start.home() + QStringLiteral("/dialoge.json");
    testkit::InteractionScript script;
    script.answerText(target).answerButton(0);
    QElapsedTimer t;
    t.start();
    w.createJsonFileOfControlsFromDialogs();
    const double ms = benchkit::msSince(t);
    const double floor = benchkit::plainWriteMs({target}, start.home() + QStringLiteral("/plain"));
    std::printf("  Entwicklerbefehl mit Datei: %.1f ms, %.1f MB, Meldung \"%s\"; dieselben Bytes einfach geschrieben: %.1f ms, "
                "Verhältnis %.1f\n",
                ms, QFileInfo(target).size() / 1e6, qPrintable(script.last().text), floor, floor > 0 ? ms / floor : 0.0);
    rs_setNaviTree(nullptr);
    return QFileInfo::exists(target) ? 0 : 1;
}
