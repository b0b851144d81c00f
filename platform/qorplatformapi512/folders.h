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
