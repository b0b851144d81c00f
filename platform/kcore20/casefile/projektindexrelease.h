#pragma once
// Releases of a case slot's parts at the end of a run.
class ProjektIndex;
class PersonenList;

// Empties the case's action protocol.
void DeleteProtokoll(const ProjektIndex& index);
// Empties the case's undo history.
void DeleteUndoRedo(const ProjektIndex& index);
// The framework's form of PN with a mode: 0 fetches (reads the case when needed), -1 releases
// the slot's list (null is answered; the next fetch reads the case again).
PersonenList* PN(const ProjektIndex& index, int mode);

namespace ProjektIndexRelease {
// Drops a slot whole, the default slot too (it comes back with an empty case when next asked
// for); the active slot falls back to the default.
void dropSlot(const ProjektIndex& index);
// Replaces the person list of the slot by an empty one.
void resetPersonen(const ProjektIndex& index);
} // namespace ProjektIndexRelease
