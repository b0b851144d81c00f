#pragma once
#include <QString>

class QSqlDatabase;

// The database slots of GlobalInst as SQLite files: a slot's file lies in its directory
// (the data folder when none is set) under the base name of its file name, ".sqlite".
// Opened on first use; null for an empty slot or a file that cannot be opened.
QSqlDatabase* GetDBConnect_Ptr(int slot);
// Closes the slot's connection (nothing when it is not open).
void rs_deleteDBConnection(int slot);
bool rs_isDBConnected(int slot);
// File the slot opens ("" for an empty slot or a name that leaves its folder).
QString rs_getDBFilePath(int slot);

// Operations on an open database connection.
namespace DBConnection {
// Gives the space of deleted rows back to the file system (SQLite VACUUM); false when the
// connection is not open or the database refused (logged).
bool compress(QSqlDatabase* db);
} // namespace DBConnection
