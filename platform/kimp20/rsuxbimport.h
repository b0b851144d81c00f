#pragma once
#include <QString>

// Link to the association's member-case platform. The platform is a local service here; tests
// can make binding fail.
class rsUxbImport
{
public:
    static rsUxbImport* instance();

    // Connects the link; throws rsErrorException when the platform refuses.
    void bind();
    void unbind() { m_connected = false; }
    bool isConnected() const { return m_connected; }
    // The case file the platform handed over for a takeover ("" when none).
    QString getFilename() const { return m_filename; }
    void setFilename(const QString& file) { m_filename = file; }

    // What the platform asked for last (1: a new case after a takeover).
    int getUxbAction() const { return m_action; }
    void setUxbAction(int action) { m_action = action; }

    // Tests: the next binds fail with this text (empty: they succeed).
    void setBindFailure(const QString& text) { m_failure = text; }

private:
    rsUxbImport() = default;
    bool m_connected = false;
    QString m_filename;
    QString m_failure;
    int m_action = 0;
};
