#pragma once
#include <QString>

// One row of the difference dialog: the field's label, the value on the other side, the value
// in the case, and the check state (0 when built; 2 for a row the user chose).
struct DIFFDATA
{
    QString label;
    QString wert1;
    QString wert2;
    int checkState = 0;

    DIFFDATA() = default;
    DIFFDATA(const QString& l, const QString& w1, const QString& w2, int state)
        : label(l), wert1(w1), wert2(w2), checkState(state) {}
    bool operator==(const DIFFDATA& o) const
    {
        return label == o.label && wert1 == o.wert1 && wert2 == o.wert2 && checkState == o.checkState;
    }
};
