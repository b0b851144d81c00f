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

namespace ElsterAPI {
// The check of one ELSTER record that gave an error line: the field it concerns and its kind
// (2: a hint, the return may still go; other kinds are faults). Empty for a line that no
// record check gave.
class ValidationRecord
{
public:
    ValidationRecord() = default;
    ValidationRecord(const QString& field, int kind) : m_field(field), m_kind(kind), m_set(true) {}
    bool isEmpty() const { return !m_set; }
    QString getField() const { return m_field; }
    int getKind() const { return m_kind; }

private:
    QString m_field;
    int m_kind = 0;
    bool m_set = false;
};
} // namespace ElsterAPI

// One error line as ELSTER's dialogs show it: a title and a text for the user.
class ElsterErrorZeile
{
public:
    ElsterErrorZeile() = default;
    // A line of a core operation: its text, the person it concerns (1, 2, 3) and the record
    // check that gave it.
    ElsterErrorZeile(const QString& title, const QString& text, int owner, const ElsterAPI::ValidationRecord& record)
        : m_title(title), m_text(text), m_owner(owner), m_record(record)
    {
    }
    // The internal number of a failed check of an ELSTER record.
    enum { Error = -9969 };
    // The line of one of the program's internal error numbers (negative); an unknown number
    // gives a general line that names it.
    static ElsterErrorZeile fromInternalError(int number, const ElsterErrorSourceInfo& source, const rsElsterCheckOptions& options);
    int getNumber() const { return m_number; }
    QString getTitleText() const { return m_title; }
    QString getText() const { return m_text; }
    int getOwner() const { return m_owner; }
    ElsterAPI::ValidationRecord getRecord() const { return m_record; }
    // The line as HTML for a person: the title in bold, then the text; for the other person of a
    // joint case the title names whom the line concerns.
    QString getHtmlText(int owner) const;

private:
    int m_number = 0;
    QString m_title;
    QString m_text;
    int m_owner = 0;
    ElsterAPI::ValidationRecord m_record;
};
