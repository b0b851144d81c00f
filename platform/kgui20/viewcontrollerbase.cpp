#include "viewcontrollerbase.h"

ViewControllerBase::ViewControllerBase(rsCommonMainWindow* window) : m_window(window) {}
ViewControllerBase::~ViewControllerBase() = default;

long ViewControllerBase::command(rsCommandEvt*) { return 0; }

void ViewControllerBase::deleteViewer(ViewerType kind)
{
    if (m_current == kind)
        m_current = -2;
}

void ViewControllerBase::selectDefaultViewer(bool)
{
    selectViewer(m_default >= 0 ? m_default : 0);
}

void ViewControllerBase::reset()
{
    m_current = -2;
    m_default = -1;
}
