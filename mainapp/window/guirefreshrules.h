#pragma once
#include <QString>

// When a dialog's save recomputes the tax, and what the main window refreshes after a dialog
// closed.
class GuiRefreshRules
{
public:
    // Dialogs saved by name that never recompute.
    static bool nameSkipsRecalculation(const QString& dialogName);
    // Dialogs (child ids) whose save never recomputes. Dialog 7534 recomputes only for an edit
    // element whose first parent has a type number other than 148 (parentType -1: none).
    static bool idSkipsRecalculation(int childId, int parentType);

    enum AfterClose {
        Nothing,
        NaviViewerToolbar,   // navigation refresh, then viewer and toolbar (step A)
        ViewerToolbar,       // step A only
        ToolbarOnly,
        CleanUpNaviViewer,   // element clean-up, navigation refresh, step B
        EurGui
    };
    static AfterClose afterClose(int childId);
};
