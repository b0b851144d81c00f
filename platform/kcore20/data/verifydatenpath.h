#pragma once
#include <QString>

// Checks on data paths as they appear in texts.
class VerifyDatenPath
{
public:
    // The path starts at the case root (it names a module, "Aa_[M]\...").
    static bool isAbsolut(const QString& path);
    // The path in its canonical form; a path that does not parse is only trimmed.
    static QString normalPathSimple(const QString& path);
};
