#include "wordapplication.h"

namespace {
int& releases()
{
    static int n = 0;
    return n;
}
} // namespace

void* rs_getWordApplication(int mode)
{
    if (mode == -1)
        ++releases();
    return nullptr;
}

int rs_wordApplicationReleaseCount() { return releases(); }
