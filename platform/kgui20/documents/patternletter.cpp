#include "kgui20/documents/patternletter.h"

namespace {
QList<QOR::PatternLetter::Call>& callList()
{
    static QList<QOR::PatternLetter::Call> l;
    return l;
}
} // namespace

void QOR::PatternLetter::call(const QString& group, int kind, const QString& letter) { callList().append({group, kind, letter}); }
QList<QOR::PatternLetter::Call> QOR::PatternLetter::calls() { return callList(); }
void QOR::PatternLetter::clearCalls() { callList().clear(); }
