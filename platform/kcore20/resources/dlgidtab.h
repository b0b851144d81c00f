#pragma once
#include <QPair>
#include <QString>
#include <QVector>

namespace QOR {
namespace global {
// The framework's dialog id table: by index 0, 1, 2, ... each dialog's number and the name of
// the resource module that holds it; past the last entry the id is 0 and the module "".
int getIdFromDlgIdTabByIndex(int index);
QString getStrFromDlgIdTabByIndex(int index);
// Another table in place of the program's (tests); an empty one is an empty table, resetDlgIdTab
// brings the program's back.
void setDlgIdTab(const QVector<QPair<int, QString>>& table);
void resetDlgIdTab();
} // namespace global
} // namespace QOR
