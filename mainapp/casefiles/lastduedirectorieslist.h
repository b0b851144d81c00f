#pragma once
#include "kcore20/program/project.h"
#include <QString>

// The folders data takeovers were made from ("LastDueDirectoriesList", newest first), read by
// the open dialog: one item per program mode and folder.
class LastDueDirectoriesList
{
public:
    static const QString GroupName;   // "LastDueDirectoriesList", empty section
    static const QString DirField;    // "LastDueDirectoriesListDir"
    static const QString ModiField;   // "LastDueDirectoriesListModi"

    // Drops items whose folder is gone and puts dir first unless it is listed for modi.
    static void remember(const QString& dir, PROGRAM_MODE modi);
};

// File names of the case an EÜR takeover creates.
class EurDueFileName
{
public:
    // "<home>/eurtmp<ext>", or with the first free counter after "eurtmp" (1, 2, ...).
    static QString temporary(const QString& homeDir, const QString& extWithPoint);
    // A batch takeover: the source's file name with its extension replaced, in folder.
    static QString batch(const QString& sourceFile, const QString& folder, const QString& extWithPoint);
};
