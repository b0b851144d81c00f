/*
 * Keeps which viewer kind is current and which is the default, and announces changes through
 * viewerChanged. The form viewer calls all end in selectViewer(), which sets the current kind and
 * logs it. Kind -2 stands for no viewer.
 */
#include "viewcontrollerbase.h"

ViewControllerBase::ViewControllerBase(rsCommonMainWindow* window) : m_window(window) {}
ViewControllerBase::~ViewControllerBase() = default;

long ViewControllerBase::command(rsCommandEvt*) { return 0; }

void ViewControllerBase::selectViewer(ViewerType kind, declSlist<Identifikator>*, rsFviewTreeNode*, bool, bool)
{
    // Set before the signal, so that receivers already read the new kind. The signal also goes out
    // when the kind was current before.
    m_current = kind;
    m_selected << kind;
    emit viewerChanged(kind);
}

void ViewControllerBase::deleteViewer(ViewerType kind)
{
    // -2 closes whatever is current; another kind is closed only if it is the current one. With 15
    // current, 13 changes nothing.
    if (m_current == kind || kind == -2) {
        m_current = -2;
        emit viewerChanged(-2);
    }
}

void ViewControllerBase::selectDefaultViewer(bool)
{
    selectViewer(m_default >= 0 ? m_default : 0);
}

void ViewControllerBase::reset()
{
    m_current = -2;
    // -1 means no default is set, so selectDefaultViewer() falls back to 0.
    m_default = -1;
    emit viewerChanged(-2);
}

FormularTypeBase* ViewControllerBase::getFInhalt(bool force) { return m_printInfo.getFInhalt(force); }

int ViewControllerBase::selectFormularViewer(declSlist<Identifikator>* pages, rsFviewTreeNode* node, ViewerType kind)
{
    selectViewer(kind, pages, node);
    return 1;
}

int ViewControllerBase::selectFormularDirektViewer(declSlist<Identifikator>* pages, rsFviewTreeNode* node)
{
    return selectFormularViewer(pages, node, 13);
}

QOR::FormModelGuiBridge* ViewControllerBase::createFormModelGuiBridge() { return new QOR::FormModelGuiBridge; }

long ViewControllerBase::handlePrintDialogMsg(bool)
{
    ++m_printDialogMsgs;
    return 1;
}

void ViewControllerBase::setLastOpenDialogPathFromProtokoll(bool) {}
