#pragma once

// The per-thread translator of processor faults into exceptions (the runtime's hook on the
// developers' other platform). Here no hardware fault reaches it: rs_raiseFault hands a fault
// code to the calling thread's translator as the runtime would.
typedef void (*rsFaultTranslator)(unsigned int code, void* info);

// Installs fn for the calling thread (null: none); answers the translator it replaces.
rsFaultTranslator rs_setFaultTranslator(rsFaultTranslator fn);
rsFaultTranslator rs_getFaultTranslator();

// The exception a translator throws for a fault.
struct rsFaultException
{
    unsigned int code;
};

// Access violation.
constexpr unsigned int RS_FAULT_ACCESS_VIOLATION = 0xC0000005u;

// A fault in the calling thread: its translator gets the code (and throws); without one the
// program ends at once, as an untranslated fault ends it.
[[noreturn]] void rs_raiseFault(unsigned int code);
