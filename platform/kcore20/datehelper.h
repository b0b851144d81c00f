#pragma once

// Default year of the date helpers: a date entered without a year gets this one.
class DateHelper
{
public:
    static int getDefaultYear();
    static void setDefaultYear(int year);
};

namespace QOR {
class DateFunctions
{
public:
    static int getDefaultYear();
    static void setDefaultYear(int year);
};
} // namespace QOR
