#pragma once
#include "kcore20/casefile/projektindex.h"
#include <QString>
#include <QStringList>

class ReplaceDefBase;
class DatenBase;
class parseStruct;

// The framework's own macros ("$TR", "$GET", "$IF", ...) form this set; it is looked up before
// the program's sets.
constexpr const char* FrameworkReplaceSetName = "000_DefFramework";
void registerFrameworkReplaceDefinitions(ReplaceDefBase& set);

// The data element a context's texts belong to (null without context).
DatenBase* rs_contextElement(parseStruct* context);
// Output format of a context (RepOutputFormat).
int rs_contextOutputFormat(parseStruct* context);
// Tax year of a context's texts; the program's tax year without context.
int rs_contextTaxYear(parseStruct* context);

// The open case an element belongs to (a dialog's own data: the case of the element it edits);
// invalid for an element outside every case.
ProjektIndex rs_caseOfElement(DatenBase* element);

// Splits a macro argument at separators that stand outside parentheses, double quotes and
// HTML entities ("&nbsp;" keeps its semicolon).
QStringList rs_splitMacroArgs(const QString& args, QChar separator);

// Value of "$MAP" for a key (found tells whether a runtime value was set).
QString rs_replaceMapValue(const QString& key, bool* found = nullptr);
