#include "rsunittestbase.h"

namespace {
QList<rsUnitTestBase*>& tests()
{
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
