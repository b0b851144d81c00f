/*
 * Holds the test switches of the process in one static object and splits the sub-mode text into
 * tokens and verify items. rs_setTestSubMode does the splitting once, and rs_isSubTest and
 * rs_getSubTest then read only the result. rs_setSubTests joins its names and takes the same path.
 */
#include "testflags.h"
#include <QRegularExpression>
#include <QSet>

namespace {
struct TestState
{
    bool anyTest = false;
    unsigned long flags = 0;
    QString testId;
    QString testName;
    QString progId;
    QSet<int> ioTests;
    QString subMode;
    // This and hasVerify are derived from subMode in rs_setTestSubMode; the three have to change
    // together.
    QStringList tokens;
    bool hasVerify = false;
};
TestState& state()
{
    static TestState s;
    return s;
}

// Compiled once: shortest item, ended by ";" before "." or the end of the text.
const QRegularExpression& verifyPattern()
{
    // Inverted greediness makes ".*" take as little as possible: "verify=a;b.c;.x" gives "a;b.c",
    // because the first ";" is not followed by a point.
    static const QRegularExpression re(QStringLiteral("\\.?(verify)\\=(.*);(\\.|$)"),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::InvertedGreedinessOption);
    return re;
}
} // namespace

QStringList rs_verifyItems(const QString& subMode)
{
    QStringList items;
    auto it = verifyPattern().globalMatch(subMode);
    while (it.hasNext()) {
        const auto m = it.next();
        // The pattern ignores case but only the lower-case word counts here. rs_subTestTokens has
        // no such check, so "VERIFY=x;" yields neither an item nor a token.
        if (m.captured(1) == QLatin1String("verify"))
            items << m.captured(2);
    }
    return items;
}

QStringList rs_subTestTokens(const QString& subMode)
{
    QString rest = subMode;
    // Verify items leave the text before it is split, with their points and semicolons.
    QList<QPair<int, int>> cuts;
    auto it = verifyPattern().globalMatch(subMode);
    while (it.hasNext()) {
        const auto m = it.next();
        // Put in front, so that the cuts run from the back of the text and each replacement leaves
        // the earlier positions valid.
        cuts.prepend({m.capturedStart(0), m.capturedLength(0)});
    }
    // A match includes the points on both sides, so one point goes back in: "a.verify=x.y;.b"
    // becomes "a.b" and not "ab".
    for (const auto& c : cuts)
        rest.replace(c.first, c.second, QStringLiteral("."));
    QStringList tokens;
    for (const QString& t : rest.split(QLatin1Char('.'), Qt::SkipEmptyParts))
        tokens << t;
    return tokens;
}

bool rs_isAnyTest() { return state().anyTest; }
void rs_setAnyTest(bool on) { state().anyTest = on; }
void rs_setTestModeTestId(const QString& id) { state().testId = id; }
QString rs_getTestModeTestId() { return state().testId; }
void rs_setTestModeTestId(const QString& name, const QString& id)
{
    state().testName = name;
    state().testId = id;
}
QString rs_getTestModeTestName() { return state().testName; }
void rs_setTestModeProgId(const QString& progId) { state().progId = progId; }
QString rs_getTestModeProgId() { return state().progId; }
bool rs_isIOTest(int programType) { return state().ioTests.contains(programType); }
void rs_setIOTest(int programType, bool on)
{
    if (on)
        state().ioTests.insert(programType);
    else
        state().ioTests.remove(programType);
}

bool rs_isSubTest(const QString& name)
{
    if (name.isEmpty())
        return false;
    if (name == QLatin1String("verify"))
        return state().hasVerify;
    // Tests for null, not empty: the bare token "export_" leaves an empty rest and still counts as
    // selected.
    if (name.endsWith(QLatin1Char('_')))
        return !rs_getSubTest(name).isNull();
    return state().tokens.contains(name);
}

QString rs_getSubTest(const QString& prefix)
{
    for (const QString& t : state().tokens)
        if (t.startsWith(prefix))
            return t.mid(prefix.size());
    return QString();
}

void rs_setTestSubMode(const QString& subMode)
{
    state().subMode = subMode;
    state().tokens = rs_subTestTokens(subMode);
    state().hasVerify = !rs_verifyItems(subMode).isEmpty();
}
QString rs_getTestSubMode() { return state().subMode; }
// The names are split again after joining, so "a.b" becomes two tokens, and a verify item may be
// among the names.
void rs_setSubTests(const QStringList& names) { rs_setTestSubMode(names.join(QLatin1Char('.'))); }

namespace QOR {
namespace global {
unsigned long rs_getTestFlags() { return state().flags; }
void rs_setTestFlags(unsigned long flags) { state().flags = flags; }
bool rs_isInternal()
{
#ifdef TELLUMAR_DEVELOPER_BUILD
    return true;
#else
    return false;
#endif
}
bool rs_isDeveloperMode() { return rs_isAnyTest() || rs_isInternal(); }
} // namespace global
} // namespace QOR
