#pragma once
#include <QString>

class parseStruct;

// The case data path a computation variable is taken from ("" for a variable that is computed
// rather than read from one field), so that a print text can lead back to the entry.
QString rs_mapVezaveVar2DataPath(const QString& variable, parseStruct* context);
