#pragma once

// Ends a running wait cursor of the application (all override cursors).
void rs_unsetWaitCursor();
