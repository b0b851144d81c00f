#include "kgui20/dataview/dbdialog.h"

int rs_getChildId(const QWidget* widget) { return widget ? widget->property("childId").toInt() : 0; }
