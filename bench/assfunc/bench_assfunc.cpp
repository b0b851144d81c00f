// Speed of the parser functions that read persons, bookings and the navigation themes, and
// the account refreshes that isOrvikboxZelmkonto causes. Arguments scale the runs:
// bench_assfunc [getPN calls] [booking evaluations] [theme evaluations].
#include "vezave/assfunc.h"
#include "services/finance/bookingfixtures.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/data/vezave.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "testkit/testkit.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

int argOr(int argc, char** argv, int i, int fallback)
{
    return argc > i ? QString::fromLocal8Bit(argv[i]).toInt() : fallback;
}

// Runs the expression n times; prints calls per second (calls: function calls per evaluation).
void measure(const char* label, const QString& expression, int n, int calls)
{
    QString last;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        rs_execute(expression, last);
    const double s = t.nsecsElapsed() / 1e9;
    std::printf("%-34s %8d evaluations in %7.3f s: %10.0f calls/s (result %s)\n", label, n, s, calls * n / s,
                qPrintable(last));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testkit::TempHome home;
    QOR::Project::setCurrentModi(0x1);
    QOR::global::GetGlobal()->setVezavejahr(2020);
    AssiUserParserfunction::registerSet();
    const ProjektIndex pi = ProjektIndex::activeIndex();
    Vezave* v = GetVezavePtrGlobal(pi);

    // Persons: taxpayer, spouse and three children.
    v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Max"));
    v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Geburtsdatum", DatenTyp(zDate(1956, 11, 23)));
    v->setValueAt("Aa_[M]\\Aa0006_\\aa6_Vorname", DatenTyp("Erika"));
    for (int k = 1; k <= 3; ++k)
        v->setValueAt(QStringLiteral("Ki_[M]\\Ki0001_[%1]\\ki1_Vorname").arg(k), DatenTyp("Kind"));
    measure("getPN", "getPN(0,getGebdat)", argOr(argc, argv, 1, 10000), 1);

    // Bookings: 50,000 in one account.
    auto* plugin = new QOR::OrvikBankingPlugin;
    QOR::BookingFactory::instance()->addPlugin(QOR::BookingPluginType::Orvik, plugin);
    QList<QOR::Booking> bookings;
    for (int i = 0; i < 50000; ++i)
        bookings << QOR::Booking(bookingfixtures::booking(QStringLiteral("b%1").arg(i), "Händler", "Einkauf"));
    int c1, c2, c3;
    QElapsedTimer fill;
    fill.start();
    plugin->setBookings(bookings, "konto-1", c1, c2, c3);
    std::printf("%-34s %8d bookings stored in %7.3f s\n", "bookings", c2, fill.nsecsElapsed() / 1e9);
    measure("countBrelquistBooking", "countBrelquistBooking()", argOr(argc, argv, 2, 1000), 1);

    // Navigation: 300 themes in the states the counts ask for.
    rsNaviTreeBase_ tree;
    for (int i = 0; i < 300; ++i) {
        auto node = std::make_unique<rsNaviNode>(QStringLiteral("T%1").arg(i), QStringLiteral("Thema"));
        node->setNodeId(100000 + i);
        node->setEditingStatus(3 + i % 5);
        tree.addNode(std::move(node));
    }
    rs_setNaviTree(&tree);
    measure("three theme counts", "countThemesFilled()+countThemesUnchecked()+countThemesError()",
            argOr(argc, argv, 3, 100), 3);
    rs_setNaviTree(nullptr);

    // Account refreshes: one per evaluation while the box has no account status, none after.
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    rsZuzudiDozarUtils::setOrvikBoxZelmkontoStatus(QOR::UserGlobalId(), QString(), false);
    int before = cloud->boxStateUpdates();
    for (int i = 0; i < 100; ++i)
        rs_execute("isOrvikboxZelmkonto()");
    std::printf("%-34s %8.2f refreshes per evaluation (no status)\n", "isOrvikboxZelmkonto",
                (cloud->boxStateUpdates() - before) / 100.0);
    rsZuzudiDozarUtils::setOrvikBoxZelmkontoStatus(QOR::UserGlobalId(), QString(), true);
    before = cloud->boxStateUpdates();
    for (int i = 0; i < 100; ++i)
        rs_execute("isOrvikboxZelmkonto()");
    std::printf("%-34s %8.2f refreshes per evaluation (status set)\n", "isOrvikboxZelmkonto",
                (cloud->boxStateUpdates() - before) / 100.0);
    QOR::BookingFactory::instance()->clear();
    return 0;
}
