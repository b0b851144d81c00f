#pragma once

// COM apartment initialisation of a thread. Nothing on this platform uses COM; the calls keep
// the per-thread bookkeeping and the results a caller can see.
typedef long HRESULT;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(static_cast<int>(0x80010106u));
constexpr unsigned long COINIT_MULTITHREADED = 0;
constexpr unsigned long COINIT_APARTMENTTHREADED = 2;

// S_OK on the first call of a thread, S_FALSE on a further call with the same model,
// RPC_E_CHANGED_MODE (negative) when the thread chose the other model before.
HRESULT CoInitializeEx(void* reserved, unsigned long model);
// Ends one successful CoInitializeEx of the thread.
void CoUninitialize();
// Successful initialisations of the current thread not yet ended.
int rs_comInitCount();
