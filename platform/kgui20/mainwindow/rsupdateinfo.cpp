#include "kgui20/mainwindow/rsupdateinfo.h"
#include "qorplatformapi512/folders.h"

QString rsUpdateInfo::getPatchIni() { return QorPlatformApi::Folders::writableHome() + QStringLiteral("/qorpatch.ini"); }
