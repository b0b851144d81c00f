#pragma once
#include "datenbase.h"

class ProjektIndex;

// The tax object of one case: the root of its data elements, with the unsaved-changes mark.
class Vezave : public DatenBase
{
public:
    Vezave() = default;

    // Non-zero: the case has changes that are not saved.
    int SichernNoetig() const { return m_sichernNoetig; }
    void ClearSichernNoetig() { m_sichernNoetig = 0; }
    // Makes sure the elements the navigation filter reads exist (not a change of the case).
    void ensureFilter();
    // Number of variables in the whole case.
    int countVariables() const;
};

// The tax object of a case slot; null for a slot that does not exist.
Vezave* GetVezavePtrGlobal(const ProjektIndex& index);
