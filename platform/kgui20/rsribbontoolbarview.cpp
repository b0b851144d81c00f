/*
 * Keeps the ribbon view constructed last reachable through a guarded pointer.
 */
#include "rsribbontoolbarview.h"

namespace {
QPointer<rsRibbonToolbarView>& current()
{
    static QPointer<rsRibbonToolbarView> view;
    return view;
}
} // namespace

rsRibbonToolbarView::rsRibbonToolbarView(QWidget* parent) : QWidget(parent) { current() = this; }

rsRibbonToolbarView::~rsRibbonToolbarView()
{
    // A newer view may have registered itself meanwhile and must stay registered.
    if (current() == this)
        current() = nullptr;
}

rsRibbonToolbarView* rsRibbonToolbarView::getInstance() { return current(); }
