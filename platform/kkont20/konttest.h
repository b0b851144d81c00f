#pragma once
#include "kbae20/regressiontest.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class KontoGlobal;
class Kont_;

// The books' regression test of the test mode: test type 2 writes the reference beside the case
// file ("<case>.KontTest.testref"), 3 compares with it and logs each difference. It compares the
// profit sheet of the books' year (every Kennzahl, the asset list, or the reasons there is no
// result) and every booking the books hold. Each run is recorded ("KontTest <type> <case file>");
// a test may force the answer (setResult) to test the runner's handling of a difference.
class KontTest : public RegressionTestRecorder
{
public:
    explicit KontTest(Kont_* kont) : m_kont(kont) {}
    bool run(const QString& caseFile, int testType, QHash<QString, QVariant>& results);
    bool hasBooks() const { return m_kont != nullptr; }

    // What the test compares of the books, one line each.
    static QStringList zeilen(KontoGlobal* books);

    static QStringList& calls();
    static void setResult(bool equal);
    static void reset();

private:
    Kont_* m_kont;
};
