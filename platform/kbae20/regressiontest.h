#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class DatenBase;
class Kont_;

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
    // The same with the data area the test was built on ("-": none) and the options it was
    // given ("key=value" sorted by key): "VaTest@Va_[M] 3 <case file> MOSS_Test=true,...".
    // The case file and, when there are options, a blank and their text.
    static QString withOptions(const QString& caseFile, const QHash<QString, QVariant>& options);
    static QString optionText(const QHash<QString, QVariant>& options);
    static bool record(const QString& test, const DatenBase* area, const QString& caseFile, int testType,
                       const QHash<QString, QVariant>& options);
};

// The comparison tests of the EUR takeovers and the plausibility checks, built on their data
// area and run like the others; recorded with their area and options.
#define TELLUMAR_COMPARE_TEST(NAME, AREA)                                                                     \
    class NAME : public RegressionTestRecorder                                                                \
    {                                                                                                         \
    public:                                                                                                   \
        explicit NAME(AREA area) : m_area(area) {}                                                            \
        bool run(const QString& caseFile, int testType, QHash<QString, QVariant>& options)                    \
        {                                                                                                     \
            return record(QStringLiteral(#NAME), areaOf(m_area), caseFile, testType, options);                \
        }                                                                                                     \
                                                                                                              \
    private:                                                                                                  \
        AREA m_area;                                                                                          \
    };
inline const DatenBase* areaOf(const DatenBase* area) { return area; }
inline const DatenBase* areaOf(const Kont_*) { return nullptr; }
TELLUMAR_COMPARE_TEST(VaTest, DatenBase*)
TELLUMAR_COMPARE_TEST(UstVaTest, DatenBase*)
TELLUMAR_COMPARE_TEST(UstTest, DatenBase*)
TELLUMAR_COMPARE_TEST(GstTest, DatenBase*)
TELLUMAR_COMPARE_TEST(PlausiTest, DatenBase*)
TELLUMAR_COMPARE_TEST(EurTest, Kont_*)
#undef TELLUMAR_COMPARE_TEST

class GefTest : public RegressionTestRecorder
{
public:
    explicit GefTest(DatenBase* gef) : m_gef(gef) {}
    bool run(const QString& caseFile, int testType, QHash<QString, QVariant>& options)
    {
        return record(QStringLiteral("GefTest"), withOptions(caseFile, options), testType);
    }

private:
    DatenBase* m_gef;
};

class GehaltTest : public RegressionTestRecorder
{
public:
    explicit GehaltTest(DatenBase* pl) : m_pl(pl) {}
    bool run(const QString& caseFile, int testType, QHash<QString, QVariant>& options)
    {
        return record(QStringLiteral("GehaltTest"), withOptions(caseFile, options), testType);
    }

private:
    DatenBase* m_pl;
};
