/*
 * Creates the one hub on first use and never deletes it.
 */
#include "rsdialogobserver.h"

rsDialogObserver* rsDialogObserver::getDialogObserver()
{
    static rsDialogObserver* o = new rsDialogObserver();
    return o;
}
