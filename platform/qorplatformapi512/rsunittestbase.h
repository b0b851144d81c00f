#pragma once
#include <QList>
#include <QString>

// A self-registering unit test of the program. Static instances hand themselves to the registry
// when built; the test runner of the test modes finds them there. Each test sets four texts:
// "UNITTEST" and its name (or its name and an empty text), its source path and a test code.
class rsUnitTestBase
{
public:
    rsUnitTestBase();
    virtual ~rsUnitTestBase();
    rsUnitTestBase(const rsUnitTestBase&) = delete;
    rsUnitTestBase& operator=(const rsUnitTestBase&) = delete;

    // The entry the runner calls; the argument is the runner's and may be ignored.
    virtual void execute(int arg) = 0;
    // The test's own steps (tests that split entry and steps override it).
    virtual void run() {}

    void setTexts(const QString& first, const QString& second, const QString& source, const QString& code);
    QString firstText() const { return m_first; }
    QString secondText() const { return m_second; }
    QString sourcePath() const { return m_source; }
    QString testCode() const { return m_code; }
    // The test's name: the second text after "UNITTEST", else the first.
    QString testName() const;

    static QList<rsUnitTestBase*> registeredTests();
    static rsUnitTestBase* findTest(const QString& name);
    // The tests a test mode runs: those whose test code is the mode's test id ("T3000"), or
    // whose name is the mode, in the order they registered.
    static QList<rsUnitTestBase*> findTestsByMode(const QString& mode);
    // Runs them, each announced in the log; answers how many ran.
    static int runTestsOfMode(const QString& mode);

private:
    QString m_first;
    QString m_second;
    QString m_source;
    QString m_code;
};

// Marks tests that take part in the extended runs of the test mode.
class IUnitTestExtension
{
public:
    virtual ~IUnitTestExtension() = default;
};
