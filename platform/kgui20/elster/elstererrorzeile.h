#pragma once
#include "kgui20/elster/rselstercheckoptions.h"
#include <QString>

// Where an ELSTER error came from: the process kind (1 the return, 6 an objection, 7 a later
// submission of receipts).
class ElsterErrorSourceInfo
{
public:
    explicit ElsterErrorSourceInfo(int processKind = 0) : m_processKind(processKind) {}
    int processKind() const { return m_processKind; }

private:
    int m_processKind;
};

// One error line as ELSTER's dialogs show it: a title and a text for the user.
class ElsterErrorZeile
{
public:
    // The internal number of a failed check of an ELSTER record.
    enum { Error = -9969 };
    // The line of one of the program's internal error numbers (negative); an unknown number
    // gives a general line that names it.
    static ElsterErrorZeile fromInternalError(int number, const ElsterErrorSourceInfo& source, const rsElsterCheckOptions& options);
    int getNumber() const { return m_number; }
    QString getTitleText() const { return m_title; }
    QString getText() const { return m_text; }

private:
    int m_number = 0;
    QString m_title;
    QString m_text;
};
