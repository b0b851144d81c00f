#pragma once
#include <QString>
#include <QtGlobal>

// Resource modules, as the framework asks the system for them: a module is a folder of
// resources, ":/<name>/" among the program's own resources or "<program folder>/<name>/" beside
// it; a dialog resource of a module is the file "<number>.xml" in it.
namespace QorPlatformApi {
namespace WinApi {
namespace SI {
using HMODULE = quintptr;   // 0: no module
// The resource type of dialogs (the system's type number 5).
inline QString RT_DIALOG() { return QStringLiteral("#5"); }

// The module of that name when it has been loaded in this run, else 0.
HMODULE getModuleHandle(const QString& name);
// Loads the module of that name; 0 when there is no such module (or the name is no plain name).
HMODULE loadLibrary(const QString& name);
// The folder of a loaded module ("" for 0).
QString moduleFolder(HMODULE module);
// Finds a resource of a module: name "#<number>" (or the number itself) of type RT_DIALOG();
// 0 when the module does not hold it. Other types are not kept in modules here.
quintptr findResource(HMODULE module, const QString& name, const QString& type);
} // namespace SI
} // namespace WinApi
} // namespace QorPlatformApi
