#pragma once
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

// The installation's INI file (Tellumar.ini in the writable home, or the file given with the
// "INI" switch). The main section is the program name with the tax year.
class VenoIni
{
public:
    static VenoIni* getInstance();
    // The default main section when one was set, else the program name with the year.
    static QString mainSection();
    static QString getDefaultMainSection();
    // secondary false: the main section; true: the section read when a key is missing there.
    static void setDefaultMainSection(const QString& section, bool secondary);
    static QString getSecondaryMainSection();
    static void setApplicationName(const QString& name);
    static QString applicationName();

    // A key of the default main section (falling back to the secondary one).
    QString getString(const QString& key, const QString& defaultValue = QString()) const;

    QString readString(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    void writeString(const QString& section, const QString& key, const QString& value);
    // An integer key of the default main section; flush writes the file at once.
    int readInt(const QString& key, int defaultValue = 0) const;
    static void writeInt(const QString& key, int value, bool flush);
    QString fileName() const;
    // The settings live in the system's registry (never on this platform) or in the INI file
    // at getDefaultIniPath (the name is the framework's and changes nothing here).
    static bool getDefaultModeRegistry() { return false; }
    static QString getDefaultIniPath(const QString& name);
    // Writes the INI file; false (and a log line) when it could not be written.
    bool sync();
    // Tests: use another file.
    static void setFileName(const QString& path);

private:
    explicit VenoIni(const QString& path);
    std::unique_ptr<QSettings> m_ini;
};
