#pragma once
// Runs the program's entry as a start from the shell does, in the test's process.
#include "kcore20/options/rsoptionsglobal.h"
#include "mainapp/venomain.h"
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <vector>

namespace programrun {

// args follow the program's name; the platform is the tests' one (headless unless set). The
// start-up cloud login is switched off unless a run is about it.
inline int run(const QStringList& args = {}, bool startUpLogin = false)
{
    rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("AutomaticLoginAllowed"), QStringLiteral("Private"),
                                                     startUpLogin ? 1 : 0);
    QList<QByteArray> bytes{"tellumar"};
    for (const QString& a : args)
        bytes << a.toLocal8Bit();
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    bytes << "-platform" << (platform.isEmpty() ? QByteArray("offscreen") : platform);
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    return tellumarMain(int(bytes.size()), argv.data());
}

} // namespace programrun
