#include "rseurstartassi.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kkont20/kontoglobal.h"

namespace {
QList<EurStartAssiRecorder::Call> g_calls;
int g_result = 1;
} // namespace

int rs_eurStartAssi(int kind, const QString& sourceFile, bool* flag)
{
    g_calls << EurStartAssiRecorder::Call{kind, sourceFile};
    if (flag)
        *flag = false;
    if (g_result == 1) {
        if (Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex()))
            v->SetSichernNoetig();
        // A finished assistant leaves books with a chart of accounts (the standard one here).
        KontoGlobal* konto = KontoGlobal::forCase(ProjektIndex::activeIndex());
        if (konto && konto->isOpen() && konto->getKontenplanName().isEmpty())
            konto->setKontenplanName(QStringLiteral("SKR03"));
    }
    return g_result;
}

QList<EurStartAssiRecorder::Call> EurStartAssiRecorder::calls() { return g_calls; }
void EurStartAssiRecorder::setResult(int result) { g_result = result; }
void EurStartAssiRecorder::reset()
{
    g_calls.clear();
    g_result = 1;
}
