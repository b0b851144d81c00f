#include "assfunc.h"

AssiUserParserfunction::AssiUserParserfunction() = default;
AssiUserParserfunction::~AssiUserParserfunction() = default;
