#pragma once
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

// Reads a file that holds one JSON array; false when it is missing, unreadable or no array.
inline bool readJsonArrayFile(const QString& path, QJsonArray* out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray())
        return false;
    *out = doc.array();
    return true;
}
