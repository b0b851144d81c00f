#pragma once
#include <QString>

// The program's files in its folders (see Folders).
class QOR_ApplicationDirectories
{
public:
    // A file of the writable home; empty for a name that would leave the folder.
    static QString getFilenameInWriteableHomeDir(const QString& name);
    // The writable home with a closing separator, so a file name can follow directly.
    static QString getWriteableHomeDir();
    // The folder of the executable (tests: another folder; empty restores it).
    static QString getExecutableDir();
    static void setExecutableDir(const QString& dir);
    // A file of the executable folder; "" for a name that would leave the folder.
    static QString getFilenameInExecutableDir(const QString& name);
    // The program's resource folder: "resources" beside the executable, unless set.
    static QString getResourceDir();
    // Tests and installations elsewhere: another resource folder (empty restores the default).
    static void setResourceDir(const QString& dir);
    // A file of the resource folder; a name that would leave the folder gives "".
    static QString getFilenameInResourceDir(const QString& name);
};

// The developer's working folder, below which a developer build finds files it may read
// in place of built-in resources (the folder of the executable).
class QOR_DevDirectories
{
public:
    static QString getWDir();
    // A file or folder below the working folder; a name that would leave it gives "".
    static QString getFilenameInWDir(const QString& name);
    // The program runs from a build archive or from the developers' O-directory (a file
    // "devlayout.ini" beside the executable with the key "layout" = "archive" or "odir").
    static bool runFromArchive();
    static bool runFromODir();
    // Tests: another working folder (empty restores it).
    static void setWDir(const QString& dir);
    // The name of the folder beside a test case that generated reference files go into.
    static QString getTestGenerationSubDir() { return QStringLiteral("testgen"); }
};
