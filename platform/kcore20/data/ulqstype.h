#pragma once
#include <QString>

// One entry of a selection list the framework asks the program for: a number and its text.
struct ulqsType
{
    unsigned long number = 0;
    QString text;
    ulqsType() = default;
    ulqsType(unsigned long n, const QString& t) : number(n), text(t) {}
    bool operator==(const ulqsType& o) const { return number == o.number && text == o.text; }
};
