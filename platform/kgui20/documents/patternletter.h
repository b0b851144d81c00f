#pragma once
#include <QList>
#include <QString>

namespace QOR {

// The sample letters of the program: kind 1 opens their list (command 1690 on the main window,
// queued); kind 0 closes the list. Every call is kept.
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
