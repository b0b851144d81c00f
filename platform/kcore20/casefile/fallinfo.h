#pragma once
#include <QMap>
#include <QString>
#include <QVariantMap>

class ProjektIndex;
class rsXMLOptionsDict;

// A set of named values built for one purpose ("FileProperties" of a file that is not open).
class rsProfile
{
public:
    explicit rsProfile(const QString& name) : m_name(name) {}
    QString name() const { return m_name; }
    bool contains(const QString& key) const { return m_values.contains(key); }
    QVariant getData(const QString& key) const { return m_values.value(key); }
    QString getString(const QString& key) const { return m_values.value(key).toString(); }
    void setData(const QString& key, const QVariant& value) { m_values.insert(key, value); }
    QVariantMap values() const { return m_values; }

private:
    QString m_name;
    QVariantMap m_values;
};

class rsProfileFactory
{
public:
    // A new empty profile of that name; the caller owns it.
    static rsProfile* build(const QString& name, bool empty = true);
};

// The case information of a case file that is not open.
class FallInfo
{
public:
    // Fills profile with the file's properties; "FallPasswort" holds the file's password
    // verifier (never a password) and "FallPasswortschutz" is "aktiviert" for a protected file.
    // False when the file cannot be read.
    static bool StoreIntoDictExt(const QString& path, rsProfile* profile);
    // Records name ("FallName") and folder ("FallSpeicherort") of the case's file in dict, or
    // in the case properties of index without one. An empty path stands for the slot's own
    // file. kind says what happened (3 saved); false when there is no file or no dictionary.
    static bool StoreIntoDict(const QString& path, int kind, rsXMLOptionsDict* dict, const ProjektIndex& index);
    // The persons' names of the case in dict (null: the case properties of index).
    static void StorePersonsIntoDict(rsXMLOptionsDict* dict, const ProjektIndex& index);
    // Empties the case properties (null: those of the active case).
    static void Clear(rsXMLOptionsDict* dict);
    // The case is the program's sample case ("Musterfall" of the case properties; null: the
    // active case's).
    static bool isMusterfall(rsXMLOptionsDict* dict);
};

// The framework's profiles by name (rsOptionsGlobal::getProfilesDict); owns them.
class rsProfilesDict
{
public:
    ~rsProfilesDict();
    rsProfile* getProfile(const QString& name) const { return m_profiles.value(name); }
    // Takes the profile; one of the same name is replaced.
    void addProfile(rsProfile* profile);
    void removeProfile(const QString& name);
    // Brings the profiles' state up to the open case; the calls are counted.
    void updateStatus() { ++m_statusUpdates; }
    int statusUpdates() const { return m_statusUpdates; }

private:
    QMap<QString, rsProfile*> m_profiles;
    int m_statusUpdates = 0;
};
