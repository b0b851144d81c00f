#pragma once

// Command-line switch names (the framework parses them into the edition parameters).
namespace VenoSwitch {
extern const char* const AFTERUPDATE;
extern const char* const AUTOSTART;
extern const char* const CLIENT;
extern const char* const CLOSE;
extern const char* const COPYINI;
extern const char* const EXPORT;
extern const char* const INI;
extern const char* const IOTEST;
extern const char* const LOG;
extern const char* const RESTORE;
extern const char* const SPECIALVERSION;
extern const char* const TEST;
extern const char* const TESTDATAROOTDIR;
extern const char* const UNINSTALL;
} // namespace VenoSwitch

// Shared texts read by the command dispatch and the sample-letter utilities.
extern const char* const VENO_PROJEKTNAME;
extern const char* const VENO_LHVKUERZEL_MUSTERSCHREIBEN;
