/*
 * Opens files with the desktop's default program, escapes paths for HTML and tells whether this is
 * an app store build.
 */
#include "rsglobalpath.h"
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace QOR {
namespace global {

namespace {
RunFileRecorder& recorder()
{
    static RunFileRecorder r;
    return r;
}
} // namespace

QString rs_getMaskedPath(const QString& path) { return path.toHtmlEscaped(); }

bool runFile(const QString& path, int option, const QStringList& arguments)
{
    // A recorder takes the call over and decides the result. Without one, only the path is used;
    // option and arguments do not reach the desktop.
    if (recorder())
        return recorder()(path, option, arguments);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// An empty recorder brings the desktop back.
void setRunFileRecorder(RunFileRecorder r) { recorder() = std::move(r); }

} // namespace global
} // namespace QOR

namespace QOR {
namespace global {
namespace {
bool& appStoreBuild()
{
    static bool b = false;
    return b;
}
} // namespace
bool programIsNotAppStore() { return !appStoreBuild(); }
void setAppStoreBuildForTests(bool appStore) { appStoreBuild() = appStore; }
} // namespace global
} // namespace QOR
