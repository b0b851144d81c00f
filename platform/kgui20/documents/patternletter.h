#pragma once
#include <QList>
#include <QString>

namespace QOR {

// The sample letters of the program (their browser). The browser is a stand-in that records
// what it was asked to open.
class PatternLetter
{
public:
    struct Call
    {
        QString group;
        int kind = 0;
        QString letter;
    };
    static void call(const QString& group, int kind, const QString& letter);
    static QList<Call> calls();
    static void clearCalls();
};

} // namespace QOR
