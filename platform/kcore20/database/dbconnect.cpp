#include "kcore20/database/dbconnect.h"
#include "kcore20/globalinst.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QFile>
#include <QStringList>

namespace {
QHash<int, QSqlDatabase*>& open()
{
    static QHash<int, QSqlDatabase*> h;
    return h;
}
QString connectionName(int slot) { return QStringLiteral("tellumar_slot_%1").arg(slot); }

// A slot whose program data ship with the program gets them from ":/db/<base name>.sql"; the
// script only creates what is missing, so running it on every open keeps the user's rows.
void seedFromResource(int slot, QSqlDatabase* db, const QString& path)
{
    QFile f(QStringLiteral(":/db/") + QFileInfo(path).completeBaseName() + QStringLiteral(".sql"));
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const QStringList statements = QString::fromUtf8(f.readAll()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& st : statements) {
        if (st.trimmed().isEmpty())
            continue;
        QSqlQuery q(*db);
        if (!q.exec(st.trimmed()))
            rs_logError(QStringLiteral("Datenbank-Slot %1: Vorgabedaten nicht angelegt: %2").arg(slot).arg(q.lastError().text()));
    }
}
} // namespace

QString rs_getDBFilePath(int slot)
{
    const GlobalInst::DbSlot s = QOR::global::GetGlobal()->dbSlot(slot);
    if (s.fileName.isEmpty())
        return QString();
    const QString folder = s.dir.isEmpty() ? QorPlatformApi::Folders::dataFolder() : s.dir;
    // Only the base name counts; a name with folders in it must not leave the slot's folder.
    const QFileInfo name(s.fileName);
    const QString relative = name.path() == QLatin1String(".") ? name.completeBaseName()
                                                               : name.path() + '/' + name.completeBaseName();
    const QString path = QorPlatformApi::Folders::confined(folder, relative + QStringLiteral(".sqlite"));
    if (path.isEmpty())
        rs_logError(QStringLiteral("Datenbank-Slot %1: Dateiname \"%2\" unzulässig").arg(slot).arg(s.fileName));
    return path;
}

QSqlDatabase* GetDBConnect_Ptr(int slot)
{
    if (QSqlDatabase* db = open().value(slot))
        return db;
    const QString path = rs_getDBFilePath(slot);
    if (path.isEmpty())
        return nullptr;
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto* db = new QSqlDatabase(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName(slot)));
    db->setDatabaseName(path);
    if (!db->open()) {
        rs_logError(QStringLiteral("Datenbank-Slot %1 nicht geöffnet: %2").arg(slot).arg(db->lastError().text()));
        delete db;
        QSqlDatabase::removeDatabase(connectionName(slot));
        return nullptr;
    }
    open().insert(slot, db);
    seedFromResource(slot, db, path);
    return db;
}

void rs_deleteDBConnection(int slot)
{
    QSqlDatabase* db = open().take(slot);
    if (!db)
        return;
    db->close();
    delete db;
    QSqlDatabase::removeDatabase(connectionName(slot));
}

bool rs_isDBConnected(int slot) { return open().contains(slot); }

bool DBConnection::compress(QSqlDatabase* db)
{
    if (!db || !db->isOpen())
        return false;
    QSqlQuery q(*db);
    if (q.exec(QStringLiteral("VACUUM")))
        return true;
    rs_logWarning(QStringLiteral("Die Kontendatenbank konnte nicht komprimiert werden: %1").arg(q.lastError().text()));
    return false;
}
