// The dispatch-service test sends against a service that stays pending for k status queries:
// for each k, the two sends of a joint return through the test account, with the time the
// pending wait took on the test clock (one second per pending answer, at most 45) beside the
// real time the sends took.
#include "bench/benchkit.h"
#include "mainapp/testmode/venoelstertest.h"
#include "mainapp/testmode/elstertestcase.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/options/tellumarparameter.h"
#include "kgui20/elster/qorelstertaxgui.h"
#include "qorplatformapi512/clock.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/elstertestumgebung.h"
#include "testkit/testkit.h"
#include <QDir>

int main(int argc, char** argv)
{
    const benchkit::Start start0(argc, argv);
    const QString root = start0.home() + QStringLiteral("/faelle");
    QDir().mkpath(root);
    rs_initTellumarParameter({QStringLiteral("tellumar"), QStringLiteral("-TEST=Regression"), QStringLiteral("-TESTDATAROOTDIR=") + root});
    const QString account = testkit::writeElsterTestumgebung(root, QStringLiteral("testkonto@testumgebung.invalid"), QStringLiteral("Bench-Passwort-1"));
    QString why;
    if (!elstertestcase::build(account, false, &why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    const QString caseFile = root + QStringLiteral("/fall.tl20");
    DateiFabrik::save(caseFile, ProjektIndex::activeIndex(), false);
    rs_setTestSubMode(QStringLiteral("Calculation"));
    std::printf("%6s %16s %12s %8s\n", "k", "test clock [ms]", "real [ms]", "errors");
    // The test clock only moves on: each round starts an hour after the last one ended.
    QDateTime start(QDate(2021, 4, 1), QTime(8, 0));
    for (int k : {0, 1, 2, 5, 10, 20, 44, 45, 60}) {
        QorPlatformApi::LogSink::clear();
        QorPlatformApi::Clock::setFixed(start);
        qorKXATaxCore::setPendingAnswers(k);
        QElapsedTimer t;
        t.start();
        runKxaTestSends(caseFile);
        const double real = benchkit::msSince(t);
        std::printf("%6d %16lld %12.0f %8d\n", k, static_cast<long long>(start.msecsTo(QorPlatformApi::Clock::now())), real,
                    int(QorPlatformApi::LogSink::texts(QorPlatformApi::LogSink::Error).size()));
        start = QorPlatformApi::Clock::now().addSecs(3600);
    }
    QorPlatformApi::Clock::setFixed(QDateTime());
    return 0;
}
