#include "rseurstartassi.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"

namespace {
QList<EurStartAssiRecorder::Call> g_calls;
int g_result = 1;
} // namespace

int rs_eurStartAssi(int kind, const QString& sourceFile, bool* flag)
{
    g_calls << EurStartAssiRecorder::Call{kind, sourceFile};
    if (flag)
        *flag = false;
    if (g_result == 1)
        if (Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex()))
            v->SetSichernNoetig();
    return g_result;
}

QList<EurStartAssiRecorder::Call> EurStartAssiRecorder::calls() { return g_calls; }
void EurStartAssiRecorder::setResult(int result) { g_result = result; }
void EurStartAssiRecorder::reset()
{
    g_calls.clear();
    g_result = 1;
}
