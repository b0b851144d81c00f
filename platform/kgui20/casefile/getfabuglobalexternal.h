#pragma once

class FabuGlobal;

// The logbook module object of the active case; null when the case has no logbook.
FabuGlobal* GetFabuGlobalExternal(int which);
