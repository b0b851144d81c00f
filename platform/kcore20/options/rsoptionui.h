#pragma once
#include <QString>
#include <QVariant>
#include <memory>

// An option with a do-not-ask-again flag, stored as "<key>_NichtMehrFragen" in its section (a
// section that belongs to the case, such as "FileProperties", is stored with the case). The
// flag is read when the object is made; setDontAskAgain changes it for this object only
// until store() writes it. The last answer given to its question is "<key>_LastResult",
// also readable as the property "LastResult".
class rsOption
{
public:
    rsOption(const QString& key, const QString& section);
    virtual ~rsOption() = default;

    QString key() const { return m_key; }
    QString section() const { return m_section; }
    // The option's own value.
    QVariant data() const;
    bool dontAskAgain() const { return m_dontAskAgain; }
    void setDontAskAgain(bool on) { m_dontAskAgain = on; }
    // Writes the flag to the options store.
    virtual void store();
    void write() { store(); }
    QVariant property(const char* name) const;
    void setLastResult(int answer);

private:
    QString m_key;
    QString m_section;
    bool m_dontAskAgain = false;
};

// An option that the user is asked about: its box's title, question and check-box text.
class rsOptionUI : public rsOption
{
public:
    rsOptionUI(const QString& key, const QString& section, const QString& title, const QString& question,
               const QString& checkText);

    QString getTitle() const { return m_title; }
    QString getQuestion() const { return m_question; }
    QString getCheckText() const { return m_checkText; }

    // The framework's definitions of such options; getOptionUI answers null for a key that
    // has none.
    static void define(const QString& key, const QString& section, const QString& title, const QString& question,
                       const QString& checkText);
    static std::unique_ptr<rsOptionUI> getOptionUI(const QString& key, const QString& section);

private:
    QString m_title;
    QString m_question;
    QString m_checkText;
};
