#include "repdefsp.h"

void repdefLinkHook()
{
}
