#pragma once

class QWidget;

// Opens the tax-gauge flyout at the main window's gauge button, or closes it when it is open.
// The gauge pages are not built yet: the user is told so. Calls are counted for tests.
void showTachoFlyout(QWidget* mainWindow);
int tachoFlyoutCalls();
