#pragma once
#include <QString>

class QSqlDatabase;

// The text of a sample letter as an RTF fragment, assembled from its rows in "Musterbriefe"
// (conditions, includes of fragments and other letters). A letter that is already being
// assembled is not included again, so a chain of includes that leads back ends.
QString getMusterbriefText(QSqlDatabase* db, int& id);
