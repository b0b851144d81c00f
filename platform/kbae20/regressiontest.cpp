#include "regressiontest.h"

namespace {
QHash<QString, bool>& results()
{
    static QHash<QString, bool> r;
    return r;
}
} // namespace

QStringList& RegressionTestRecorder::calls()
{
    static QStringList c;
    return c;
}

void RegressionTestRecorder::setResult(const QString& test, bool equal) { results()[test] = equal; }

void RegressionTestRecorder::reset()
{
    calls().clear();
    results().clear();
}

bool RegressionTestRecorder::record(const QString& test, const QString& caseFile, int testType)
{
    calls() << QStringLiteral("%1 %2 %3").arg(test).arg(testType).arg(caseFile);
    return results().value(test, true);
}
