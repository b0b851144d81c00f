#pragma once
#include <QString>

namespace QorImport {

// The public ELSTER form program: installed when the program file named in the INI section
// "ElsterFormular", key "Programm", exists.
class Palu
{
public:
    static bool isELsterFormularInstalled();
};

} // namespace QorImport
