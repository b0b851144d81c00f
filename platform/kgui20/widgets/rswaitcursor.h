#pragma once

// The framework's wait cursor (one override cursor, not stacked): true while it is shown.
bool rs_isWaitCursor();
// Set answers true when it set the cursor (then unset is due).
bool rs_setWaitCursor();
// Ends a running wait cursor of the application (all override cursors).
void rs_unsetWaitCursor();
