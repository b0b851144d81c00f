#pragma once
#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QString>

// The data part of an ELSTER transmission: the values of the form fields (field id and the
// index of a multiple entry), within the limits of the field table, in the interface's XML form.
class qorERiCDataContainer
{
public:
    // False, nothing changed, for a value longer than the field takes or an index beyond its
    // entries (fields the table does not know take any value at index 0 only).
    bool setValue(const QString& feldkennung, int mzi, const QString& value);
    QString value(const QString& feldkennung, int mzi = 0) const { return m_values.value(qMakePair(feldkennung, mzi)); }
    int count() const { return m_values.size(); }
    void clear() { m_values.clear(); }

    QByteArray toXml() const;
    // A text that is no container (bad XML, another root, a field without id, a bad index or a
    // value the field does not take) is refused whole: false, error set, the container unchanged.
    bool fromXml(const QByteArray& xml, QString* error);

    // The container's self-test: limits, the XML round trip and the refusal of a damaged text.
    // Each failed check is an error line of the log; true when all passed.
    bool unittest();

private:
    QMap<QPair<QString, int>, QString> m_values;
};
