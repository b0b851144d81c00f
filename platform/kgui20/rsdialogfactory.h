#pragma once

// Factory of the data-entry dialogs; here only the frame setting of new dialogs.
class rsDialogFactory
{
public:
    static void setDlgFrameWithStatusbar(bool on);
    static bool isDlgFrameWithStatusbar();
};
