/*
 * Holds the one factory as a function-local static and stores the four registered pointers without
 * taking ownership; each registration replaces all four, nulls included.
 */
#include "rsmainwidgetfactory.h"

rsMainWidgetFactory* rsMainWidgetFactory::getMainWidgetFactory()
{
    static rsMainWidgetFactory f;
    return &f;
}

void rsMainWidgetFactory::setDialogFrameworkSystem(DialogFrameworkSystemImpl* system, VezavePtrDlgFrameworkAdapter* adapter,
                                                   EuroTableEditDatabaseAccess* tableEdit,
                                                   EuroTableEditFkDatabaseAccess* fkTableEdit)
{
    m_system = system;
    m_adapter = adapter;
    m_tableEdit = tableEdit;
    m_fkTableEdit = fkTableEdit;
}
