#pragma once
#include "kcore20/parser/rsparser.h"
#include <QString>

// A set of named functions that the expression language calls.
class rsParserfunction
{
public:
    static const QString numericResult_0;   // "0"
    static const QString numericResult_1;   // "1"

    virtual ~rsParserfunction() = default;
    // Called for a function name the framework's built-ins do not know. arguments is the raw
    // text between the call's parentheses. Returns false when the set does not handle the
    // name; then result and kind must stay as they were.
    virtual bool parse(const QString& /*name*/, const QString& /*arguments*/, QString& /*result*/,
                       ergType& /*kind*/, parseStruct* /*context*/)
    {
        return false;
    }
};
