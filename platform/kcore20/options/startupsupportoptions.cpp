#include "kcore20/options/startupsupportoptions.h"
#include <QTextCodec>
#include <cstdlib>
#include <cstring>

StartupSupportOptions::StartupSupportOptions(int argc, char** argv)
{
    for (int i = 0; i < argc && argv; ++i)
        m_arguments << QString::fromLocal8Bit(argv[i] ? argv[i] : "");
}

namespace QOR {
namespace global {

namespace {
char* dupString(const QByteArray& s)
{
    char* p = static_cast<char*>(std::malloc(static_cast<size_t>(s.size()) + 1));
    std::memcpy(p, s.constData(), static_cast<size_t>(s.size()) + 1);
    return p;
}
} // namespace

char** expandCommandLineArguments(int argc, char** argv, const QStringList& extra, int& newCount)
{
    newCount = 0;
    const int total = argc + extra.size();
    char** out = static_cast<char**>(std::malloc(sizeof(char*) * static_cast<size_t>(total + 1)));
    for (int i = 0; i < argc; ++i)
        out[newCount++] = dupString(QByteArray(argv[i] ? argv[i] : ""));
    for (const QString& e : extra)
        out[newCount++] = dupString(e.toLocal8Bit());
    out[newCount] = nullptr;
    return out;
}

void freeExpandedArguments(char** strings, int count, char** array)
{
    for (int i = 0; i < count; ++i)
        std::free(strings[i]);
    std::free(array);
}

bool isProcessDPIUnaware(const StartupSupportOptions*, void*)
{
    return false;   // only a Windows process can be DPI-unaware
}

void initOpenGLMode(StartupSupportOptions* options)
{
    if (options)
        options->setOpenGLMode(QStringLiteral("desktop"));
}

} // namespace global
} // namespace QOR

void rs_initDefaultEncoding()
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}
