#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class Kont_;

// The books' regression test of the test mode (test type 2 writes the reference, 3 compares
// with it). The books' reference format is the accounts module's own and not part of this
// build: the run is recorded ("KontTest <type> <case file>") and answers as told (true: no
// difference found).
class KontTest
{
public:
    explicit KontTest(Kont_* kont) : m_kont(kont) {}
    bool run(const QString& caseFile, int testType, QHash<QString, QVariant>& results);
    bool hasBooks() const { return m_kont != nullptr; }

    static QStringList& calls();
    static void setResult(bool equal);
    static void reset();

private:
    Kont_* m_kont;
};
