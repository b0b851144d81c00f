#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class DatenBase;
class Kont_;

// The regression tests of the test mode on one data area of a case: test type 2 writes the
// reference into the folder "Referenz" beside the case file ("<case>.<test>.testref"), 3 compares
// with it, writes its own values into the generation folder and answers true only when the
// values are the same (a missing reference is no pass unless the sub-test
// "CreateReferenceIfNotExists" creates it; "ReCreateReference" writes it anew). Each run is recorded
// ("VaTest@Va_[M] 3 <case file> MOSS_Test=true,...", options sorted by key) and a test may force
// the answer of a class (setResult), so the runner's handling of a difference can be tested.
class RegressionTestRecorder
{
public:
    static QStringList& calls();
    static void setResult(const QString& test, bool equal);
    static void reset();
    // The reference file of a test for a case file.
    static QString referenceFile(const QString& caseFile, const QString& test);
    static QString generatedFile(const QString& caseFile, const QString& test);

protected:
    static bool record(const QString& test, const QString& caseFile, int testType);
    static QString withOptions(const QString& caseFile, const QHash<QString, QVariant>& options);
    static QString optionText(const QHash<QString, QVariant>& options);
    static bool record(const QString& test, const DatenBase* area, const QString& caseFile, int testType,
                       const QHash<QString, QVariant>& options);
    // The comparison itself: the forced answer when one is set, else the lines against the reference.
    static bool vergleiche(const QString& test, const QString& caseFile, int testType, const QStringList& zeilen);
};

// The values each class compares, one "key=value" line each (the computed sheets of the returns).
namespace RegressionWerte {
QStringList ustVoranmeldungen(const DatenBase* va, int jahr);   // every advance return and the special prepayment
QStringList vaBereich(const DatenBase* va);                     // the area's entries as taken over
QStringList ustErklaerung(const DatenBase* ust, int jahr);
QStringList gstErklaerung(const DatenBase* gst, int jahr);
QStringList gefErklaerung(const DatenBase* gef, int jahr);
} // namespace RegressionWerte

#define TELLUMAR_COMPARE_TEST(NAME, WERTE)                                                                     \
    class NAME : public RegressionTestRecorder                                                                \
    {                                                                                                         \
    public:                                                                                                   \
        explicit NAME(DatenBase* area) : m_area(area) {}                                                      \
        bool run(const QString& caseFile, int testType, QHash<QString, QVariant>& options)                    \
        {                                                                                                     \
            record(QStringLiteral(#NAME), m_area, caseFile, testType, options);                               \
            return vergleiche(QStringLiteral(#NAME) + subTest(options), caseFile, testType, WERTE);           \
        }                                                                                                     \
                                                                                                              \
    private:                                                                                                  \
        DatenBase* m_area;                                                                                    \
    };
// The sub-test of the options ("_UST_UEB"), part of the reference's name.
inline QString subTest(const QHash<QString, QVariant>& options)
{
    const QString s = options.value(QStringLiteral("Sub_Test_Name")).toString();
    return s.isEmpty() ? QString() : QLatin1Char('_') + s;
}
int regressionJahr();
TELLUMAR_COMPARE_TEST(VaTest, RegressionWerte::vaBereich(m_area))
TELLUMAR_COMPARE_TEST(UstVaTest, RegressionWerte::ustVoranmeldungen(m_area, regressionJahr()))
TELLUMAR_COMPARE_TEST(UstTest, RegressionWerte::ustErklaerung(m_area, regressionJahr()))
TELLUMAR_COMPARE_TEST(GstTest, RegressionWerte::gstErklaerung(m_area, regressionJahr()))
#undef TELLUMAR_COMPARE_TEST

// The case check's findings of the filter mode "plausiModeFlags" (only the hints with
// "useOnlyHints", reference "PlausiTest_Hinweise"; after a retrieval "vastMode", reference
// "PlausiTest_VaSt"), one "kinds|data path|text" line each, sorted;
// "createReferenceIfNotExists" writes a missing reference and passes (kgui20/dialogs/regressionvergleich.cpp).
class PlausiTest : public RegressionTestRecorder
{
public:
    explicit PlausiTest(DatenBase* area) : m_area(area) {}
    bool run(const QString& caseFile, int testType, QHash<QString, QVariant>& options);

private:
    DatenBase* m_area;
};

// The EÜR takeover on the books: the year's profit and the VAT statement of the books.
class EurTest : public RegressionTestRecorder
{
public:
    explicit EurTest(Kont_* kont) : m_kont(kont) {}
    bool run(const QString& caseFile, int testType, QHash<QString, QVariant>& options);

private:
    Kont_* m_kont;
};

class GefTest : public RegressionTestRecorder
{
public:
    explicit GefTest(DatenBase* gef) : m_gef(gef) {}
    bool run(const QString& caseFile, int testType, QHash<QString, QVariant>& options)
    {
        record(QStringLiteral("GefTest"), withOptions(caseFile, options), testType);
        return vergleiche(QStringLiteral("GefTest"), caseFile, testType, RegressionWerte::gefErklaerung(m_gef, regressionJahr()));
    }

private:
    DatenBase* m_gef;
};

// The case's wage computation: every value of its wage-tax list as "name=value"; "modus" =
// "detail" adds the entries of the area it is built on (kgui20/dialogs/regressionvergleich.cpp).
class GehaltTest : public RegressionTestRecorder
{
public:
    explicit GehaltTest(DatenBase* pl) : m_pl(pl) {}
    bool run(const QString& caseFile, int testType, QHash<QString, QVariant>& options);

private:
    DatenBase* m_pl;
};
