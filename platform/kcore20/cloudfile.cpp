#include "cloudfile.h"
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

cloudFile cloudFile::fromAccFile(const QString& path)
{
    cloudFile c;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return c;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    c.id = o.value("id").toString();
    c.name = o.value("name").toString();
    c.year = o.value("year").toInt();
    c.lockState = o.value("lockState").toInt();
    c.accountName = o.value("accountName").toString();
    c.accountId = o.value("accountId").toString();
    c.taxType = o.value("taxType").toInt();
    c.kind = o.value("kind").toString();
    c.forTakeover = o.value("forTakeover").toBool();
    return c;
}

bool cloudFile::writeAccFile(const QString& path) const
{
    const QJsonObject o{{"id", id},
                        {"name", name},
                        {"year", year},
                        {"lockState", lockState},
                        {"accountName", accountName},
                        {"accountId", accountId},
                        {"taxType", taxType},
                        {"kind", kind},
                        {"forTakeover", forTakeover}};
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(o).toJson());
    return f.commit();
}
