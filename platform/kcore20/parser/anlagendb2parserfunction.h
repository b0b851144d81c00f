#pragma once
#include "kcore20/parser/rsparserfunction.h"

// The framework's function set over the annex database ("AnlagenDB2_UserFunc").
class AnlagenDB2Parserfunction : public rsParserfunction
{
};
