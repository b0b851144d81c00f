#pragma once

class Vezave;
class ProjektIndex;

namespace QOR {
// The project side of a case slot.
class AnyProject
{
public:
    // Sets the tax object of the slot (taking it); null drops the slot's case whole.
    static void SetVezave_Ptr(Vezave* vezave, const ProjektIndex& index);
};
} // namespace QOR
