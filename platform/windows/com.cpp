#include "com.h"

namespace {
struct ThreadCom
{
    int count = 0;
    unsigned long model = 0;
};
thread_local ThreadCom t;
} // namespace

HRESULT CoInitializeEx(void*, unsigned long model)
{
    if (t.count > 0 && t.model != model)
        return RPC_E_CHANGED_MODE;
    const HRESULT r = t.count == 0 ? S_OK : S_FALSE;
    t.model = model;
    ++t.count;
    return r;
}

void CoUninitialize()
{
    if (t.count > 0)
        --t.count;
}

int rs_comInitCount() { return t.count; }
