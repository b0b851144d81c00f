#include "dateifabrikimplementation.h"

namespace {
bool& active()
{
    static bool a = false;
    return a;
}
} // namespace

void DateiFabrikImplementation::activate() { active() = true; }
bool DateiFabrikImplementation::isActive() { return active(); }
