#pragma once
#include "kcore20/data/varlist.h"

// Wage-tax computation of both persons: the variables the wage data set.
class LohnvezaveBeide : public Varlist
{
public:
    Variable* getVar(const QString& name, const QString& = QString(), bool = false) { return find(name); }
};
