#pragma once
#include <QString>
#include <QStringList>
#include <stdexcept>

// Link to the association's member-case platform. The platform is a local service here; tests
// can make binding fail.
class rsUxbImport
{
public:
    // Raised when the platform cannot name the member's case file.
    class rsUxbError : public std::runtime_error
    {
    public:
        explicit rsUxbError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
        QString text() const { return m_text; }

    private:
        QString m_text;
    };

    static rsUxbImport* instance();

    // Connects the link; throws rsErrorException when the platform refuses.
    void bind();
    void unbind() { m_connected = false; m_locked = false; }
    bool isConnected() const { return m_connected; }
    // The platform keeps the program locked while it hands control to the platform.
    void Lock() { m_locked = true; }
    void unLock() { m_locked = false; }
    bool isLocked() const { return m_locked; }
    // Tells the platform that the case's tax data are closed (recorded as "Closed(text,n)");
    // throws rsErrorException when the update failure is set.
    void reportTaxDataClosed(const QString& text, int n);
    // The case file the platform handed over for a takeover ("" when none).
    QString getFilename() const { return m_filename; }
    void setFilename(const QString& file) { m_filename = file; }
    // The member's case file for saving; throws rsUxbError when the platform has none.
    QString getFilename(bool forTakeover, bool forSave, int kind) const;

    // The platform's folders: (false, true) the members' case files, (true, false) the target of
    // their takeover. Throws rsErrorException while the link is not connected.
    QString getPrgPath(bool target, bool source) const;
    void setPrgPaths(const QString& source, const QString& target)
    {
        m_sourceDir = source;
        m_targetDir = target;
    }

    // The program mode the platform opened the member's case in (0 while unknown).
    unsigned long getUxbModus() const { return m_modus; }
    void setUxbModus(unsigned long mode) { m_modus = mode; }
    // Hands the saved case's income data / personal data to the platform; both throw
    // rsErrorException when the platform refuses. Each handed-over update is recorded.
    void UpdateEKSData();
    static void UpdatePersData(long what, long scope);
    QStringList updates() const { return m_updates; }
    void clearUpdates() { m_updates.clear(); }
    // Tests: the next updates fail with this text (empty: they succeed).
    void setUpdateFailure(const QString& text, int errorNumber = 0)
    {
        m_updateFailure = text;
        m_updateFailureNumber = errorNumber;
    }

    // What the platform asked for last (1: a new case after a takeover).
    int getUxbAction() const { return m_action; }
    void setUxbAction(int action) { m_action = action; }

    // The member's client text as the platform formats it (0 paragraphs, else a table).
    QString getMandantInfo(int format) const;
    void setMandantInfo(const QString& paragraphs, const QString& table)
    {
        m_infoParagraphs = paragraphs;
        m_infoTable = table;
    }
    // What the platform wants done in a program mode (1 new case, 2 open, 3 takeover, else
    // nothing), and at start-up what the user chose there (2 open, 3/4 takeover).
    int getAction(unsigned long mode) const;
    int getActionChoose(unsigned long mode) const;
    void setActions(int action, int actionChoose)
    {
        m_modeAction = action;
        m_modeActionChoose = actionChoose;
    }
    // Tests: the client text and the action queries throw rsErrorException with this text and
    // error number (empty text: they answer).
    void setQueryFailure(const QString& text, int errorNumber = 0)
    {
        m_queryFailure = text;
        m_queryFailureNumber = errorNumber;
    }

    // Tests: the next binds fail with this text (empty: they succeed).
    void setBindFailure(const QString& text) { m_failure = text; }

private:
    rsUxbImport() = default;
    bool m_connected = false;
    bool m_locked = false;
    int m_updateFailureNumber = 0;
    QString m_filename;
    QString m_failure;
    QString m_updateFailure;
    QString m_sourceDir;
    QString m_targetDir;
    QStringList m_updates;
    unsigned long m_modus = 0;
    int m_action = 0;
    QString m_infoParagraphs;
    QString m_infoTable;
    int m_modeAction = 0;
    int m_modeActionChoose = 0;
    QString m_queryFailure;
    int m_queryFailureNumber = 0;
    void throwQueryFailure() const;
};
