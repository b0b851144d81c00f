#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class DatenBase;

// The regression tests of the declaration of findings (GefTest, on "Gef_[M]") and of the
// gross/net calculator (GehaltTest, on "Pl_[M]"): test type 2 writes the reference, 3 compares.
// Their reference formats are the form modules' own and not part of this build: each run is
// recorded ("GefTest <type> <case file>") and answers as told (true: no difference found).
class RegressionTestRecorder
{
public:
    static QStringList& calls();
    static void setResult(const QString& test, bool equal);
    static void reset();

protected:
    static bool record(const QString& test, const QString& caseFile, int testType);
};

class GefTest : public RegressionTestRecorder
{
public:
    explicit GefTest(DatenBase* gef) : m_gef(gef) {}
    bool run(const QString& caseFile, int testType, QHash<QString, QVariant>&)
    {
        return record(QStringLiteral("GefTest"), caseFile, testType);
    }

private:
    DatenBase* m_gef;
};

class GehaltTest : public RegressionTestRecorder
{
public:
    explicit GehaltTest(DatenBase* pl) : m_pl(pl) {}
    bool run(const QString& caseFile, int testType, QHash<QString, QVariant>&)
    {
        return record(QStringLiteral("GehaltTest"), caseFile, testType);
    }

private:
    DatenBase* m_pl;
};
