#include "vers.h"

namespace VenoSwitch {
const char* const AFTERUPDATE = "AFTERUPDATE";
const char* const AUTOSTART = "AUTOSTART";
const char* const CLIENT = "CLIENT";
const char* const CLOSE = "CLOSE";
const char* const COPYINI = "COPYINI";
const char* const EXPORT = "EXPORT";
const char* const INI = "INI";
const char* const IOTEST = "IOTEST";
const char* const LOG = "LOG";
const char* const RESTORE = "RESTORE";
const char* const SPECIALVERSION = "SPECIALVERSION";
const char* const TEST = "TEST";
const char* const TESTDATAROOTDIR = "TESTDATAROOTDIR";
const char* const UNINSTALL = "UNINSTALL";
} // namespace VenoSwitch

const char* const VENO_PROJEKTNAME = "Projektname";
const char* const VENO_LHVKUERZEL_MUSTERSCHREIBEN = "$LHVKUERZEL-Musterschreiben";
