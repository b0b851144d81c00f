#pragma once
#include "kcore20/resources/zresid.h"
#include <QMap>
#include <QString>
#include <QVector>


// One table of a resource file, read row by row. The file is XML:
//   <resources><table name="T"><row><field name="var">...</field>...</row></table></resources>
// A file missing in the resource folder is read from the program's built-in copy
// (":/rsc/<file name>"). A damaged file is refused whole and logged: the table then has no rows.
class rsResourceTable
{
public:
    rsResourceTable(const zResId& file, const QString& table);
    // Moves to the next row; false after the last one.
    bool fetch();
    QString getField(const QString& name) const { return m_current.value(name); }
    bool isValid() const { return m_valid; }
    int rowCount() const { return m_rows.size(); }

private:
    QVector<QMap<QString, QString>> m_rows;
    QMap<QString, QString> m_current;
    int m_next = 0;
    bool m_valid = false;
};
