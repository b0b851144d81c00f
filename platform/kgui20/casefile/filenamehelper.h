#pragma once
#include <QString>

// Names the framework proposes for case files.
class FileNameHelper
{
public:
    // 1: the persons' names; 0: the last names only.
    enum DefaultProjectNameType { LastNames = 0, PersonNames = 1 };
    // 1: first name first ("Erika Mustermann"); 0: last name first ("Mustermann, Erika").
    enum DefaultProjectNameOrder { LastNameFirst = 0, FirstNameFirst = 1 };

    // The taxpayer, then the spouse, " und " between them ("Erika und Max Mustermann" when
    // both have one last name); extra follows after " - ". Empty without names.
    static QString getDefaultProjectName(const QString& first, const QString& last, const QString& spouseFirst,
                                         const QString& spouseLast, const QString& extra, DefaultProjectNameType type,
                                         DefaultProjectNameOrder order);
    // Without the characters a file name may not hold (path separators, wildcards, quotes,
    // control characters), trimmed.
    static QString removeInvalidCharsFromFileName(const QString& name);
};

// Where a case file of that name is stored by default: the save folder joined with the name.
QString rs_makeFullPath(const QString& name);
