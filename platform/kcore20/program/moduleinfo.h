#pragma once
#include <QString>

// Writes the module information of the running program: its name and version, the Qt version,
// the system, and every shared library the process has loaded (path per line). An empty path
// writes "moduleinfo.txt" in the writable home. Written whole or not at all; writtenTo gets the
// target. False when the file could not be written.
bool rs_writeModuleInfo(const QString& path, QString* writtenTo = nullptr);
