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
    void unbind() { m_connected = false; }
    bool isConnected() const { return m_connected; }
    // The case file the platform handed over for a takeover ("" when none).
    QString getFilename() const { return m_filename; }
    void setFilename(const QString& file) { m_filename = file; }
    // The member's case file for saving; throws rsUxbError when the platform has none.
    QString getFilename(bool forTakeover, bool forSave, int kind) const;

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
    void setUpdateFailure(const QString& text) { m_updateFailure = text; }

    // What the platform asked for last (1: a new case after a takeover).
    int getUxbAction() const { return m_action; }
    void setUxbAction(int action) { m_action = action; }

    // The member the platform opened the case for: name and member number; with detail 1 also
    // the advice office. "" while not connected.
    QString getMandantInfo(int detail) const;
    void setMandant(const QString& name, const QString& number, const QString& office);

    // Tests: the next binds fail with this text (empty: they succeed).
    void setBindFailure(const QString& text) { m_failure = text; }

private:
    rsUxbImport() = default;
    bool m_connected = false;
    QString m_filename;
    QString m_failure;
    QString m_updateFailure;
    QStringList m_updates;
    unsigned long m_modus = 0;
    QString m_mandantName, m_mandantNumber, m_office;
    int m_action = 0;
};
