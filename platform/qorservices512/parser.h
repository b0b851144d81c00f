#pragma once
#include <QString>

class parseStruct;

namespace QorServices {

// Macro expansion for widgets and services of the program (the framework's text replacement).
class Parser
{
public:
    static QString replaceMacro(const QString& text, parseStruct* context = nullptr);
};

} // namespace QorServices
