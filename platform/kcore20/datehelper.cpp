#include "datehelper.h"

namespace {
int& helperYear()
{
    static int y = 2019;
    return y;
}
int& functionsYear()
{
    static int y = 2019;
    return y;
}
} // namespace

int DateHelper::getDefaultYear() { return helperYear(); }
void DateHelper::setDefaultYear(int year) { helperYear() = year; }

namespace QOR {
int DateFunctions::getDefaultYear() { return functionsYear(); }
void DateFunctions::setDefaultYear(int year) { functionsYear() = year; }
} // namespace QOR
