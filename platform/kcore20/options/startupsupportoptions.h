#pragma once
#include <QStringList>

// Start-up options built from the raw command line.
class StartupSupportOptions
{
public:
    StartupSupportOptions(int argc, char** argv);
    QStringList arguments() const { return m_arguments; }
    QString openGLMode() const { return m_openGLMode; }
    void setOpenGLMode(const QString& mode) { m_openGLMode = mode; }

private:
    QStringList m_arguments;
    QString m_openGLMode;
};

namespace QOR {
namespace global {
// New argument vector: the given arguments followed by extra; every string and the array are
// allocated with malloc, the caller frees them. newCount receives the count.
char** expandCommandLineArguments(int argc, char** argv, const QStringList& extra, int& newCount);
// Frees what expandCommandLineArguments allocated: count strings, then the array.
void freeExpandedArguments(char** strings, int count, char** array);
bool isProcessDPIUnaware(const StartupSupportOptions* options, void* reserved);
void initOpenGLMode(StartupSupportOptions* options);
} // namespace global
} // namespace QOR

void rs_initDefaultEncoding();
