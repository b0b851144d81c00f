/*
 * The hook for the program's end does nothing here.
 */
#include "projektindex.h"

void ProjektIndex::checkAtProgramEnd()
{
}
