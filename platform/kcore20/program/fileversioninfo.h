#pragma once
#include <QString>

// File version of an executable: major.minor[.patch[.build]]; invalid when unknown.
class FileVersionInfo
{
public:
    FileVersionInfo() = default;
    // From a version text such as "20.4" or "21.10.0.3".
    static FileVersionInfo fromString(const QString& version);
    bool isValid() const { return m_valid; }
    int getFileMajorVersion() const { return m_major; }
    int getFileMinorVersion() const { return m_minor; }
    // The fourth part (0 when the text has none).
    int getBuildVersion() const { return m_build; }
    int getFileBuildVersion() const { return m_build; }
    // The version text it was read from.
    QString getVersionInfo() const { return m_text; }
    // The release text of the version: "Build <n>" from the fourth part, empty without one.
    QString getReleaseInfo() const { return m_build ? QStringLiteral("Build %1").arg(m_build) : QString(); }

private:
    bool m_valid = false;
    int m_major = 0;
    int m_minor = 0;
    int m_build = 0;
    QString m_text;
};
