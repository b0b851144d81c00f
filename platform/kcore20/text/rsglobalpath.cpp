#include "kcore20/text/rsglobalpath.h"
#include "qorplatformapi512/rslog.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/text/stringhelper.h"
#include "qorplatformapi512/folders.h"
#include <QDesktopServices>
#include <QRegularExpression>
#include "QorSdkCore/wholefilewriter.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace QOR {
namespace global {

namespace {
RunFileRecorder& recorder()
{
    static RunFileRecorder r;
    return r;
}

StartDetachedRecorder& starter()
{
    static StartDetachedRecorder r;
    return r;
}

// A local path, a file: URL or an http(s) address; anything else (script, mail, custom
// handlers) would run a program chosen by the text.
bool toOpenableUrl(const QString& path, QUrl& url)
{
    const QString p = path.trimmed();
    if (p.isEmpty())
        return false;
    const int colon = p.indexOf(QLatin1Char(':'));
    // No scheme, or a drive letter: a path.
    if (colon < 0 || colon == 1 || p.startsWith(QLatin1Char('/'))) {
        url = QUrl::fromLocalFile(p);
        return true;
    }
    url = QUrl(p, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file"));
}
} // namespace

QString rs_getMaskedPath(const QString& path) { return path.toHtmlEscaped(); }

QUrl rs_getNativeUrl(const QString& path) { return QUrl::fromLocalFile(QDir::fromNativeSeparators(path)); }

bool runFile(const QString& path, int option, const QStringList& arguments)
{
    QUrl url;
    if (!toOpenableUrl(path, url)) {
        rs_logWarning(QStringLiteral("runFile: nicht geöffnet (kein Pfad und keine http(s)-Adresse): ") + path);
        return false;
    }
    if (recorder())
        return recorder()(path, option, arguments);
    return QDesktopServices::openUrl(url);
}

void setRunFileRecorder(RunFileRecorder r) { recorder() = std::move(r); }

bool qor_showInGraphicalShell(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return runFile(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

bool rs_openInEditor(const QString& text, const QString& name)
{
    const QString folder = QorPlatformApi::Folders::writableHome() + QStringLiteral("/Editor");
    if (!QDir().mkpath(folder))
        return false;
    QString base = name;
    base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    if (base.isEmpty() || base.startsWith(QLatin1Char('.')))
        base = QStringLiteral("text");
    const QString path = QorPlatformApi::Folders::confined(folder, base + QStringLiteral(".txt"));
    if (path.isEmpty())
        return false;
    if (!QOR::WholeFileWriter::writeAll(path, text.toUtf8()))
        return false;
    return runFile(path);
}

bool startDetached(const QString& program, const QStringList& arguments, const QString& workingDir)
{
    if (program.isEmpty())
        return false;
    if (starter())
        return starter()(program, arguments, workingDir);
    return QProcess::startDetached(program, arguments, workingDir);
}

void setStartDetachedRecorder(StartDetachedRecorder r) { starter() = std::move(r); }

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

namespace QOR {
namespace global {

QString rs_addPath(const QString& text, const QString& dataPath, parseStruct* context)
{
    if (!context || context->getOutputFormat() != 1 || dataPath.isEmpty())
        return text;
    return QStringLiteral("{\\*\\rsdatapath ") + StringHelper::escapeRtfCmds(dataPath) + QLatin1Char('}') + text;
}

} // namespace global
} // namespace QOR

int QOR::global::delfiles(const QString& folder, const QString& patterns, bool filesOnly)
{
    const QStringList filters = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (folder.isEmpty() || filters.isEmpty())
        return 0;
    QDir dir(folder);
    QDir::Filters kinds = QDir::Files | QDir::Hidden | QDir::System;
    if (!filesOnly)
        kinds |= QDir::Dirs | QDir::NoDotAndDotDot;
    int n = 0;
    for (const QFileInfo& fi : dir.entryInfoList(filters, kinds)) {
        // A folder goes only when it is empty; nothing below the folder is touched.
        const bool ok = fi.isDir() ? dir.rmdir(fi.fileName()) : QFile::remove(fi.absoluteFilePath());
        if (ok)
            ++n;
    }
    return n;
}
