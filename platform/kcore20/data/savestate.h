#pragma once
#include <functional>

// Whatever decides whether a case holds unsaved changes (its element tree, its plausibility
// marks, the books and the logbook in their working files) reports each change here, so that
// what shows the save state (the status bar) reads it again at once. The state itself is always
// `Vezave::SichernNoetig`; this only says "read it again".
namespace SaveState {
// One listener for the program (the main window); it may be called from any thread and often.
void setListener(std::function<void()> listener);
void changed();
} // namespace SaveState
