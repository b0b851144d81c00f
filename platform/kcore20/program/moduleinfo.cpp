/*
 * Writes a text report about the running program and its loaded libraries. The library list comes
 * from the process's own memory map under /proc; the report is assembled in memory and then handed
 * to the file writer in one call, with the outcome logged.
 */
#include "kcore20/program/moduleinfo.h"
#include "QorSdkCore/wholefilewriter.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/rslog.h"
#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QSysInfo>

namespace {
// The shared libraries mapped into the process, in the order they appear.
QStringList loadedModules()
{
    QStringList modules;
    QFile maps(QStringLiteral("/proc/self/maps"));
    // Without a readable map the list is empty, and the report is still written with nothing below
    // "Module:".
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return modules;
    QSet<QString> seen;
    for (const QByteArray& raw : maps.readAll().split('\n')) {
        // The columns before the path contain no slash, so the first one starts the path. Lines
        // without a slash, such as anonymous memory or the heap, are skipped.
        const int slash = raw.indexOf('/');
        if (slash < 0)
            continue;
        const QString path = QString::fromLocal8Bit(raw.mid(slash)).trimmed();
        // Looks for ".so" anywhere so that versioned names like "libz.so.1" count too. A library
        // is usually mapped in several segments, hence the check for repeats.
        if (!path.contains(QLatin1String(".so")) || seen.contains(path))
            continue;
        seen.insert(path);
        modules << path;
    }
    return modules;
}
} // namespace

bool rs_writeModuleInfo(const QString& path, QString* writtenTo)
{
    const QString target = path.isEmpty() ? QOR_ApplicationDirectories::getWriteableHomeDir() + QStringLiteral("moduleinfo.txt") : path;
    // Set before writing, so the caller learns the target even when the write fails.
    if (writtenTo)
        *writtenTo = target;
    QStringList lines;
    lines << QStringLiteral("Programm: %1 %2").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion())
          << QStringLiteral("Datei: %1").arg(QCoreApplication::applicationFilePath())
          << QStringLiteral("Qt: %1").arg(QLatin1String(qVersion()))
          << QStringLiteral("System: %1 (%2)").arg(QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture())
          << QStringLiteral("Module:");
    for (const QString& m : loadedModules())
        lines << QStringLiteral("  ") + m;
    QString error;
    if (!QOR::WholeFileWriter::writeAll(target, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), &error)) {
        rs_logWarning(QStringLiteral("Modulinformation nicht geschrieben: %1").arg(error));
        return false;
    }
    rs_logInfo(QStringLiteral("Modulinformation geschrieben: %1").arg(target));
    return true;
}
