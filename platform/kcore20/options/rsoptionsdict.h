#pragma once
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// A dictionary of options by key; "FileProperties" of a case is one, stored in its case file.
class rsOptionsDict
{
public:
    virtual ~rsOptionsDict() = default;
    QVariant getData(const QString& key, const QVariant& def = QVariant()) const { return m_values.value(key, def); }
    void setData(const QString& key, const QVariant& value) { m_values.insert(key, value); }
    bool contains(const QString& key) const { return m_values.contains(key); }
    void remove(const QString& key) { m_values.remove(key); }
    void clear() { m_values.clear(); }
    QStringList keys() const { return m_values.keys(); }
    QVariantMap values() const { return m_values; }
    void setValues(const QVariantMap& v) { m_values = v; }

private:
    QVariantMap m_values;
};

// The dictionary type of the case properties.
class rsXMLOptionsDict : public rsOptionsDict
{
public:
    rsXMLOptionsDict() = default;
    explicit rsXMLOptionsDict(const QString& name) : m_name(name) {}
    QString name() const { return m_name; }
    // Takes the values of an XML text "<Name><Key>value</Key>...</Name>"; false, and nothing
    // taken, when the text is no such XML.
    bool readXML(const QString& xml);

private:
    QString m_name;
};
