#include "konttest.h"

namespace {
bool& result()
{
    static bool r = true;
    return r;
}
} // namespace

bool KontTest::run(const QString& caseFile, int testType, QHash<QString, QVariant>&)
{
    calls() << QStringLiteral("KontTest %1 %2").arg(testType).arg(caseFile);
    return result();
}

QStringList& KontTest::calls()
{
    static QStringList c;
    return c;
}

void KontTest::setResult(bool equal) { result() = equal; }

void KontTest::reset()
{
    calls().clear();
    result() = true;
}
