#pragma once
// What the benches share: their start (headless, output a line at a time, a home folder of their
// own, the program in test mode with a fresh income-tax case), resident memory and milliseconds.
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

namespace benchkit {

// Built first thing in main; lives as long as the bench.
class Start
{
public:
    Start(int& argc, char** argv) : m_app(argc, argv)
    {
        rs_setAnyTest(true);
        testkit::resetProgram(0x10037);
        testkit::freshIncomeTaxCase();
    }
    QString home() const { return m_home.path(); }

private:
    // Headless unless a platform was chosen; a line at a time, so that a bench cut off by its
    // time bound still shows what it measured.
    static bool prepare()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        return true;
    }
    bool m_prepared = prepare();
    QApplication m_app;
    testkit::TempHome m_home;
};

// Resident memory after freed heap pages went back to the system, so growth shows as growth.
inline long residentKb()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

inline double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The floor of an export: the same bytes (read beforehand) written plainly into as many files in
// folder, in milliseconds; -1 when a file cannot be read or written.
inline double plainWriteMs(const QStringList& files, const QString& folder)
{
    QList<QByteArray> contents;
    for (const QString& f : files) {
        QFile in(f);
        if (!in.open(QIODevice::ReadOnly))
            return -1;
        contents << in.readAll();
    }
    QDir().mkpath(folder);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < contents.size(); ++i) {
        QFile out(folder + QStringLiteral("/plain%1").arg(i));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(contents.at(i)) != contents.at(i).size())
            return -1;
    }
    return msSince(t);
}

} // namespace benchkit
