#pragma once
#include <QString>

namespace QorPlatformApi {

// The one place that knows where the program may write. Tests redirect everything below
// one root (testkit::TempHome) instead of touching the user's folders.
class Folders
{
public:
    static QString writableHome();   // program log, assertion log, rules.bin, recent files
    static QString dataFolder();     // database slots
    static QString cloudRoot();      // local cloud service
    static QString elsterOutbox();   // transmissions written here
    static QString elsterInbox();    // notices and pre-filled data read from here
    // Documents fetched for viewing (receipts of the cloud account): readable by the user alone
    // (mode 700, made so again on every call); "" when it is no plain folder of its own.
    static QString privateDocuments();
    static QString executableDir();
    // The user's desktop (below the root while tests redirect the folders).
    static QString desktop();
    // The user's home folder (below the root while tests redirect the folders).
    static QString userHome();
    // The user's private folder for the sockets of the message bus and its named events
    // (QorPlatformApi::WinApi::Gdi): one for every program of the user, so not moved by setRoot.
    // XDG_RUNTIME_DIR when it is a folder of the user's own of mode 700; else "tellumar-<uid>" in
    // the temporary folder, and when that is taken "<home>/.tellumar-run-<host>", each created
    // with mode 700. A folder of that name that exists but is no folder of the user's own of mode
    // 700 (another owner, a wider mode, a link, a file), or that lies in a folder where others
    // could replace it, is refused (logged once, left alone) and the next one is tried; "" when
    // none is safe.
    static QString runtimeFolder();

    // All folders below root (created on demand); empty string restores the defaults.
    static void setRoot(const QString& root);
    static QString root();

    // Joins a file name to a folder; refuses (returns "") names that would leave the folder.
    static QString confined(const QString& folder, const QString& name);
};

} // namespace QorPlatformApi

// The writable home / the folder of a file becomes the current directory.
void rs_makeHomeDirCurrentDir();
void rs_makeFileDirCurrentDir(const QString& filePath);

namespace QOR {
namespace global {
// An existing file or folder that this process may write to.
bool rs_isWritable(const QString& path);
QString rs_toNativeSeparators(const QString& path);
// The operating system's text of the last failed call (errno), after prefix.
QString rs_getLastErrorWith(const QString& prefix);
} // namespace global
} // namespace QOR
