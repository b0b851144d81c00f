/*
 * Keeps one process-wide flag, initially true, in a function-local static behind both accessors.
 */
#include "rsdialogfactory.h"

namespace {
bool& withStatusbar()
{
    static bool b = true;
    return b;
}
} // namespace

void rsDialogFactory::setDlgFrameWithStatusbar(bool on) { withStatusbar() = on; }
bool rsDialogFactory::isDlgFrameWithStatusbar() { return withStatusbar(); }
