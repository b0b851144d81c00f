#pragma once
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

// A shipped list: one record per line, fields split by ";" and trimmed; empty lines and lines
// starting with "#" are skipped, as are records with fewer than minFields fields.
inline QList<QStringList> rs_readListResource(const QString& path, int minFields)
{
    QList<QStringList> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    QTextStream in(&f);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields = line.split(QLatin1Char(';'));
        if (fields.size() < minFields)
            continue;
        for (QString& field : fields)
            field = field.trimmed();
        out.append(fields);
    }
    return out;
}
