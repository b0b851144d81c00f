#pragma once
#include <QString>

// Folders of the installed program.
class QOR_ApplicationDirectories
{
public:
    // The program's resource folder: "resources" beside the executable, unless set.
    static QString getResourceDir();
    // Tests and installations elsewhere: another resource folder (empty restores the default).
    static void setResourceDir(const QString& dir);
    // A file of the resource folder; a name that would leave the folder gives "".
    static QString getFilenameInResourceDir(const QString& name);
};
