#pragma once

class FabuGlobal;

// The logbook module object of the active case; null when the case has no logbook. -1 releases
// the active case's logbook data and answers null.
FabuGlobal* GetFabuGlobalExternal(int which);
