#pragma once
#include <QString>

// Starts a document or program of the installation: the file in a folder below the program's
// folder (a folder text with "\" separators), opened with the desktop's program.
class ProgExec
{
public:
    ProgExec(const QString& file, const QString& folder, const QString& arguments, int kind, int runOption);
    // The file that is opened ("" when the folder or name would leave the program's folder).
    QString path() const { return m_path; }
    bool started() const { return m_started; }
    // Reports a start that failed (the file is missing or could not be opened).
    void showError() const;

private:
    QString m_path;
    bool m_started = false;
};
