#pragma once
#include <QString>
#include <QVariant>

// An option of the store as the framework's option boxes see it: its value, its mark for not
// asking again ("<key>_dontAskAgain" of the same section) and the last answer given to its
// question ("<key>_LastResult"), also readable as the property "LastResult".
class rsOption
{
public:
    rsOption(const QString& key, const QString& section) : m_key(key), m_section(section) {}
    QString key() const { return m_key; }
    QVariant data() const;
    bool dontAskAgain() const;
    // For this run only; write() stores it for good.
    void setDontAskAgain(bool on);
    QVariant property(const char* name) const;
    void setLastResult(int answer);
    void write();

private:
    QString m_key;
    QString m_section;
};
