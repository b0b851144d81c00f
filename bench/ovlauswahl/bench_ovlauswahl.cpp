// The member selection of the association portal with 10,000 members: one keystroke in the
// filter field (the table model filters, the sort proxy sorts again by the name column).
// Prints the milliseconds of a keystroke that keeps about a tenth of the members, of one that
// keeps all again, and of building the dialog; median of 7 runs each.
#include "vezave/ovlwebportalauswahl.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
const char* const Namen[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz", "Hoffmann"};
const char* const Vornamen[] = {"Anna", "Bernd", "Carla", "Dieter", "Emma", "Frank", "Gabi", "Heinz", "Ida", "Jörg"};

QList<MitgliedDaten> mitglieder(int n)
{
    QList<MitgliedDaten> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        MitgliedDaten m;
        if (i % 17)
            m.insert(OvlTag::MGNr, QString::number(100000 + i));
        m.insert(OvlTag::NName, QString::fromUtf8(Namen[i % 10]) + QString::number(i / 10));
        m.insert(OvlTag::VName, QString::fromUtf8(Vornamen[(i / 10) % 10]));
        out << m;
    }
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testkit::TempHome home;
    const QList<MitgliedDaten> list = mitglieder(10000);
    std::vector<double> bau, taste, leeren;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer t;
        t.start();
        QOR_OvlWebPortalMitgliedAuswahl dlg(list, true, nullptr);
        bau.push_back(t.nsecsElapsed() / 1e6);
        dlg.tabelle()->sortByColumn(1, Qt::AscendingOrder);
        t.restart();
        dlg.changeFilter(QStringLiteral("Müller"));
        taste.push_back(t.nsecsElapsed() / 1e6);
        if (dlg.tabelle()->model()->rowCount() != 1000)
            std::fprintf(stderr, "unexpected row count %d\n", dlg.tabelle()->model()->rowCount());
        t.restart();
        dlg.changeFilter(QString());
        leeren.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("member selection, 10000 members\n");
    std::printf("  filter keystroke (1000 shown): %.2f ms\n", median(taste));
    std::printf("  filter cleared (10000 shown):  %.2f ms\n", median(leeren));
    std::printf("  dialog built:                  %.2f ms\n", median(bau));
    return 0;
}
