#pragma once
#include <QList>
#include <QString>

// The accounts module's EÜR start assistant. Here a recorder: it keeps what it was asked and
// answers as told (1 finished by default: the assistant has filled the new active case, so the
// case needs saving, and its open books without a chart of accounts get the standard chart
// "SKR03"; 0 cancelled; 2 finished without a new case).
int rs_eurStartAssi(int kind, const QString& sourceFile, bool* flag);

class EurStartAssiRecorder
{
public:
    struct Call
    {
        int kind = 0;
        QString sourceFile;
    };
    static QList<Call> calls();
    static void setResult(int result);
    static void reset();
};
