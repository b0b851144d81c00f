/*
 * Keeps a list of the living test objects and finds or runs them by name or code. The constructor
 * adds an object and the destructor takes it out, so the list holds no pointer to a destroyed
 * test; it owns none of them.
 */
#include "rsunittestbase.h"
#include "rslog.h"

namespace {
QList<rsUnitTestBase*>& tests()
{
    // Built by the first test that registers, so the initialization order of the source files does
    // not matter.
    static QList<rsUnitTestBase*> t;
    return t;
}
} // namespace

rsUnitTestBase::rsUnitTestBase() { tests().append(this); }

rsUnitTestBase::~rsUnitTestBase() { tests().removeAll(this); }

void rsUnitTestBase::setTexts(const QString& first, const QString& second, const QString& source, const QString& code)
{
    m_first = first;
    m_second = second;
    m_source = source;
    m_code = code;
}

QString rsUnitTestBase::testName() const
{
    return m_first == QLatin1String("UNITTEST") ? m_second : m_first;
}

QList<rsUnitTestBase*> rsUnitTestBase::registeredTests() { return tests(); }

rsUnitTestBase* rsUnitTestBase::findTest(const QString& name)
{
    for (rsUnitTestBase* t : tests())
        if (t->testName() == name)
            return t;
    return nullptr;
}

QList<rsUnitTestBase*> rsUnitTestBase::findTestsByMode(const QString& mode)
{
    QList<rsUnitTestBase*> out;
    // An empty mode would otherwise match tests whose texts are not set yet.
    if (mode.isEmpty())
        return out;
    for (rsUnitTestBase* t : tests())
        if (t->testCode() == mode || t->testName() == mode)
            out << t;
    return out;
}

int rsUnitTestBase::runTestsOfMode(const QString& mode)
{
    int ran = 0;
    // The matches are a list of their own, so tests registered during execute do not run in this
    // pass.
    for (rsUnitTestBase* t : findTestsByMode(mode)) {
        // A test may unregister others while it runs.
        if (!tests().contains(t))
            continue;
        rs_logInfo(QStringLiteral("Unittest %1 (%2)").arg(t->testName(), t->testCode()));
        t->execute(0);
        ++ran;
    }
    return ran;
}
