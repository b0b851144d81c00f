#pragma once

// A set of functions of the expression language, registered by name with the factory.
class rsParserfunction
{
public:
    virtual ~rsParserfunction() = default;
};
