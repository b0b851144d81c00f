#pragma once
#include <QList>
#include <QString>

class QWidget;

// The EÜR start assistant of the accounts module: takes last year's books over into the new
// active case's books (kind 0 the takeover command, 1 the start center's takeover, 2 a previous
// year's file opened, 3 the batch takeover and 4 the test mode's takeover, both without
// questions). The file (sourceFile, else asked for) is an EÜR case file or a books database of the
// year before; the assistant shows the business, VAT status, banks and closing balances taken
// over and sets the books up with them (chart, assets, opening balances). Answers 1 when the new
// case was filled (it needs saving), 0 when cancelled or refused (the user was told why).
int rs_eurStartAssi(int kind, const QString& sourceFile, bool* flag);

// The calls the assistant received (kind and file), for the test mode's report and the tests.
class EurStartAssiRecorder
{
public:
    struct Call
    {
        int kind = 0;
        QString sourceFile;
    };
    static QList<Call> calls();
    static void reset();
};
