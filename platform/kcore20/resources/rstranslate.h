#pragma once
#include <QString>

class parseStruct;

// Text of a translation key from the program's translation resource; the key itself when the
// resource does not know it. The text may hold further macros (rs_replaceMacroText expands them
// when it comes from "$TR").
QString rs_translate(const QString& key, parseStruct* context = nullptr);
// Whether the resource knows the key.
bool rs_hasTranslation(const QString& key);
