/*
 * Holds the mode state of the run in one process-wide object behind static methods. The available
 * modes are kept as an ordered list, and the combined mask is computed from it on request.
 */
#include "kcore20/program/project.h"

namespace QOR {

namespace {
struct ModeState
{
    unsigned long current = 0;
    QVector<unsigned long> available;
    unsigned long preliminary = 0;
    std::function<void()> observer;
};
ModeState& st()
{
    static ModeState s;
    return s;
}
} // namespace

unsigned long Project::getCurrentModi() { return st().current; }
void Project::setCurrentModi(unsigned long mode)
{
    if (st().current == mode)
        return;
    // Stored before the observer runs, so an observer that asks for the current mode sees the new
    // one.
    st().current = mode;
    if (st().observer)
        st().observer();
}

void Project::setCurrentModiObserver(std::function<void()> observer) { st().observer = std::move(observer); }
bool Project::isModiActive(unsigned long mask) { return (st().current & mask) != 0; }
unsigned long Project::getAvailableModi()
{
    unsigned long mask = 0;
    for (unsigned long m : st().available)
        mask |= m;
    return mask;
}

void Project::setAvailableModi(unsigned long modes)
{
    st().available.clear();
    // Splits the mask from the lowest bit up: 0x5 becomes the list 0x1, 0x4. This replaces any
    // order built by addAvailableModi.
    for (int bit = 0; bit < 32; ++bit)
        if (modes & (1ul << bit))
            st().available.append(1ul << bit);
}

void Project::addAvailableModi(unsigned long mode)
{
    if (mode && !st().available.contains(mode))
        st().available.append(mode);
}

QVector<unsigned long> Project::getAvailableModiList() { return st().available; }
// Needs all bits of mode, unlike isModiActive, which accepts any one: with just 0x1 available, 0x3
// is not available.
bool Project::isModiAvailable(unsigned long mode) { return mode != 0 && (getAvailableModi() & mode) == mode; }
unsigned long Project::getPreliminaryModi() { return st().preliminary; }
void Project::setPreliminaryModi(unsigned long mode) { st().preliminary = mode; }

} // namespace QOR
