#pragma once
#include "kcore20/text/zdate.h"
#include <QList>
#include <QString>

class QTextStream;

// One entry of a case's action protocol.
struct ProtokollNode
{
    zDateTime timestamp;
    int session = 0;
    int number = 0;        // position in the protocol, from 1
    int action = 0;        // action code (903: theme filter)
    int idWo = 0;          // window the action came from (0: none)
    unsigned int data = 0; // the entry's number argument
    QString data2;         // the entry's text

    bool operator==(const ProtokollNode& o) const;
    // The name of an action code ("Dialog", "Datenuebernahme", "Themenfilter"; "Aktion <n>"
    // for a code without a name).
    static QString ActionStr(int action);
};

// The action protocol of a case: what was done to it, in order. It is part of the case and is
// stored in its case file.
class Protokoll_
{
public:
    enum : int { DialogAction = 100, DueAction = 800, ThemeFilterAction = 903 };
    enum : int { LastDialogWindow = 1208 };   // window mark of the last-dialog entry

    // Appends an entry of this session at the current time.
    void Add(int action, unsigned int data, const QString& text = QString());
    // The dialog the user opened last: one entry of its own (window mark LastDialogWindow), kept
    // at the front and updated, so the first dialog entry is always the latest one.
    void setLastDialog(const QString& dlgPath);
    void ClearAll() { m_entries.clear(); }
    QList<ProtokollNode> entries() const { return m_entries; }
    // The protocol as text, one line per entry: number, session, time, action name, window,
    // data word and text, separated by tabs. A kind holding "_last" writes the latest entry only.
    void exportProto(QTextStream& out, const QString& kind) const;
    int count() const { return m_entries.size(); }
    // Whether the theme filter was called for that tax year; last receives its latest entry.
    bool isThemefilterCalled(int year, ProtokollNode* last = nullptr) const;
    // The case came from a data takeover (an entry of the takeover's action).
    bool isAfterDue() const
    {
        for (const ProtokollNode& n : m_entries)
            if (n.action == DueAction)
                return true;
        return false;
    }

    // The stored form (one JSON array); false, and the protocol unchanged, for a damaged text.
    QString toStorage() const;
    bool fromStorage(const QString& text);
    // Session number of entries added from now on (one more than the highest read).
    int session() const { return m_session; }

private:
    QList<ProtokollNode> m_entries;
    int m_session = 1;
};
