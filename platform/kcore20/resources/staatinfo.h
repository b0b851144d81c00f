#pragma once
#include <QString>

// One country of the framework's country list: its ISO 3166 code (Kosovo "RS_KM") and German name.
class rsStaatInfo
{
public:
    rsStaatInfo() = default;
    rsStaatInfo(const QString& kuerzel, const QString& name) : m_kuerzel(kuerzel), m_name(name) {}
    bool isEmpty() const { return m_kuerzel.isEmpty(); }
    QString getKuerzel() const { return m_kuerzel; }
    QString getStaatName() const { return m_name; }

private:
    QString m_kuerzel;
    QString m_name;
};

class rsStaatInfoList
{
public:
    // The country of a code (case ignored); an empty entry for a code the list does not know.
    static rsStaatInfo GetStaatInfoFromKuerzel(const QString& kuerzel);
};
