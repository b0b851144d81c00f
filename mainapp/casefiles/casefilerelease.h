#pragma once

// The old case gives up its autosave copy (restarted when asked), its lock file and its
// document store.
void releaseCaseFiles(bool restartAutosave);
