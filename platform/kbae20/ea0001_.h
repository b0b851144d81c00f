#pragma once
#include "kcore20/data/datenbase.h"
#include <QString>

// Wage income of the taxpayer ("Ea_[M]\Ea0001_"): employer, gross wage, income-related
// expenses and the period of employment.
class Ea0001_ : public DatenBase
{
public:
    Ea0001_() : DatenBase(QStringLiteral("Ea0001_")) {}
    void initVars() override;
    static QString elementPath();   // "Ea_[M]\Ea0001_"
};

// Special expenses of the case ("So_[M]\So0001_").
class So0001_ : public DatenBase
{
public:
    So0001_() : DatenBase(QStringLiteral("So0001_")) {}
    void initVars() override;
    static QString elementPath();   // "So_[M]\So0001_"
};
