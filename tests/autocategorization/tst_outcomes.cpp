// Every generated booking on a generated rule set keeps the category, score, split count, log
// and trace text recorded in the fixture, so faster evaluation cannot change a result.
#include "autocategorization/rulesetgenerator.h"

#include <QFile>
#include <QtTest>

using namespace autocategorization_manager;

class TstOutcomes : public QObject
{
    Q_OBJECT

private slots:
    void outcomes_stay_as_recorded()
    {
        QFile file(qEnvironmentVariable("TELLUMAR_TESTDATA") + "/autocategorization/outcomes_modest.txt");
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QList<QByteArray> recorded = file.readAll().split('\n');

        const tools::ruleset_shape shape = tools::modest_shape();
        categorizer engine;
        std::ostringstream log;
        engine.set_log_stream(log);
        engine.log().set_stamp(false);
        engine.set_log_level_debug();
        std::istringstream in(tools::generate_rule_file(shape));
        QCOMPARE(engine.load(in), 0);

        const auto bookings = tools::generate_bookings(shape, 2000, 11);
        QCOMPARE(recorded.size(), static_cast<int>(bookings.size()) + 1); // last line ends with a line feed
        int differing = 0;
        QString first;
        for (std::size_t i = 0; i < bookings.size(); ++i) {
            const std::string got = tools::outcome_line(engine, log, bookings[i]);
            if (got != recorded[static_cast<int>(i)].toStdString()) {
                if (differing++ == 0)
                    first = QString("booking %1: got %2, recorded %3")
                                .arg(i)
                                .arg(QString::fromStdString(got), QString::fromLatin1(recorded[static_cast<int>(i)]));
            }
        }
        QVERIFY2(differing == 0, qPrintable(QString("%1 bookings differ; first %2").arg(differing).arg(first)));
    }
};

QTEST_APPLESS_MAIN(TstOutcomes)
#include "tst_outcomes.moc"
