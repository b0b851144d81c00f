#pragma once
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QMap>
#include <QObject>
#include <memory>

class rsOptionObserver;

class rsOptionsDict;
class rsProfilesDict;

// The options store: a persistent INI file in the user's config folder (sections are groups)
// plus a run-only overlay that wins over stored values until the program ends.
class rsOptionsGlobal
{
public:
    static rsOptionsGlobal* getInstance();

    QVariant getOptionData(const QString& key, const QString& section, const QVariant& defaultValue = QVariant()) const;
    QString getOptionString(const QString& key, const QString& section, const QString& defaultValue = QString()) const;
    int getOptionInt(const QString& key, const QString& section, int defaultValue = 0) const;
    // Stored for good (and the run-only value, if any, is dropped).
    void updateOptionData(const QString& key, const QString& section, const QVariant& value);
    // Changes the value for this run only.
    void updateOptionDataNotPersistent(const QString& key, const QString& section, const QVariant& value);
    void removeOption(const QString& key, const QString& section);
    // The run-only value of a key (sections of the options store only; the case's sections have
    // none): whether there is one, and forgetting it so that the stored value shows again.
    bool hasRunOnlyValue(const QString& key, const QString& section) const;
    void dropRunOnlyValue(const QString& key, const QString& section);
    static rsOptionObserver* getOptionObserver();
    bool getBoolOption(const QString& key, const QString& section) const;
    // The key is stored (persistently or for this run).
    bool hasOption(const QString& key, const QString& section) const;
    // The dictionary behind a section that belongs to the open case ("FileProperties": the
    // active case's properties, kept in its case file); null for the other sections.
    static rsOptionsDict* getOptionsDict(const QString& section);
    // The framework's profiles (fallinfo.h).
    static rsProfilesDict* getProfilesDict();
    // A named option object whose dynamic properties carry run-wide state (e.g. "MultiProperty"
    // of "Private" with "isWizzardActive"); created on first request, lives for the run.
    QObject* getOption(const QString& key, const QString& section);
    // The option as an option box sees it; null while the key is not in the store.
    class rsOption* getOptionUI(const QString& key, const QString& section);
    // Writes the options to their file; false (and a log line) when the file could not be written.
    bool sync();

    // Edition id compared with a wildcard pattern ("VQ_*", "*_MV*").
    static bool isProg(const QString& pattern);
    // Feature switch of the edition ("COMPONENTSDB_OPTION_FEAT_RIBBON" ...).
    static bool isComponent(const QString& feature);
    static void setComponent(const QString& feature, bool on);

    QString fileName() const;
    // Tests: reopen the store from its file, dropping the run-only overlay.
    static void reload();

private:
    rsOptionsGlobal();
    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_runOnly;
    QMap<QString, std::shared_ptr<QObject>> m_objects;
    QMap<QString, std::shared_ptr<class rsOption>> m_uiOptions;
};
