#include "kgui20/documents/patternletter.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/mainwindow/rsevents.h"

namespace {
QList<QOR::PatternLetter::Call>& callList()
{
    static QList<QOR::PatternLetter::Call> l;
    return l;
}
} // namespace

// Kind 0 closes the sample-letter window: ours is a modal choice that is never left open. Any
// other kind opens the list of sample letters (command 1690) once the current event is done.
void QOR::PatternLetter::call(const QString& group, int kind, const QString& letter)
{
    callList().append({group, kind, letter});
    if (kind != 0)
        if (rsCommonMainWindow* w = rs_getCommonMainWindow())
            QOR::global::PostQtWmCommand(1690, 0L, w);
}
QList<QOR::PatternLetter::Call> QOR::PatternLetter::calls() { return callList(); }
void QOR::PatternLetter::clearCalls() { callList().clear(); }
