#pragma once
#include <QString>

namespace QOR {
// The program help: file names of the help for a help id (1604 program help, 1605 expert
// help) in a program mode.
class VenoHelp
{
public:
    static QString getHelpFileName(int helpId, unsigned long mode);
};
} // namespace QOR
