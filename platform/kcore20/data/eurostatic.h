#pragma once
#include <QString>

// Currency facts of the amounts the program shows.
class EuroStatic
{
public:
    static QString GetSymbol() { return QStringLiteral("€"); }
};
