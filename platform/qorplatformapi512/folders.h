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
    // The user's documents (below the root while tests redirect the folders): where a folder
    // named without its full path is looked for.
    static QString documents();
    // The user's private folder for the sockets of the message bus and its named events
    // (QorPlatformApi::WinApi::Gdi): one for every program of the user, so not moved by setRoot.
    // XDG_RUNTIME_DIR when it is a folder of the user's own of mode 700; else "tellumar-<uid>" in
    // the temporary folder, and when that is taken "<home>/.tellumar-run-<host>", each created
    // with mode 700. A folder of that name that exists but is no folder of the user's own of mode
    // 700 (another owner, a wider mode, a link, a file), or that lies in a folder where others
    // could replace it, is refused (logged once, left alone) and the next one is tried; "" when
    // none is safe.
    static QString runtimeFolder();

    // All folders below root (created on demand, each mode 700); empty string restores the defaults.
    static void setRoot(const QString& root);
    static QString root();
    // Whether path lies inside root: such a file holds the user's data and is the user's alone.
    static bool isPrivatePath(const QString& path);
    // At start: root is made (mode 700) or checked. A folder below it that others may enter is
    // made 700, a file others may read or write 600; what the user does not own, or a root that is
    // a link or another user's, is refused: false with the German reason in fault. repaired (when
    // given) counts what was made private.
    static bool securePrivateData(QString* fault, int* repaired = nullptr);

    // Where a save dialog proposes a file: a bare or relative name, or a file in the program's own
    // data below root (not the user's documents, desktop or home there), goes to the user's
    // documents; any other path stays.
    static QString saveProposal(const QString& proposal);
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
