#pragma once
#include <QObject>

class rsCommandEvt;
class rsCommonMainWindow;

// Kind of a viewer of the central view (form entry 19, form viewer 15 ...).
typedef int ViewerType;

// How the navigation opens the next dialog.
enum NVOpenTyp { NV_OPEN_NEXT = 0, NV_OPEN_PREV = 1, NV_OPEN_FIRST = 2 };

// The framework's controller of the central view: which viewer is shown, and the default one.
class ViewControllerBase
{
public:
    explicit ViewControllerBase(rsCommonMainWindow* window);
    virtual ~ViewControllerBase();

    // View commands; answers non-zero when handled (the base handles none).
    virtual long command(rsCommandEvt* evt);

    rsCommonMainWindow* mainWindow() const { return m_window; }
    // -2: no viewer at all; otherwise the kind of the current viewer.
    bool existViewer(ViewerType kind) const { return m_current == kind; }
    ViewerType currentViewer() const { return m_current; }
    void selectViewer(ViewerType kind) { m_current = kind; }
    void deleteViewer(ViewerType kind);
    void setDefaultViewer(ViewerType kind) { m_default = kind; }
    ViewerType defaultViewer() const { return m_default; }
    // Shows the default viewer (the start viewer 0 while none is set).
    virtual void selectDefaultViewer(bool force);
    void reset();

private:
    rsCommonMainWindow* m_window;
    ViewerType m_current = -2;
    ViewerType m_default = -1;
};
