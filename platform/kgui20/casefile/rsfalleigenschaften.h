#pragma once
#include <QString>

class QWidget;
class rsOptionsDict;
class rsProfile;

// The case-properties dialog over "FileProperties" (or dict): name, folder, sample case, the
// interview state and the password mark. kind 1 the client-management case, 2 the association
// member, 0 none; page 0 the general page, -3 the file page. Answers the dialog's result.
int rs_showFallEigenschaften(rsOptionsDict* dict, bool withPersons, int kind, int page, QWidget* parent, bool readOnly,
                             bool modeless, const QString& title);

// The properties of a case file read without opening it (FallInfo::StoreIntoDictExt): name,
// folder, persons, last change, sample case and password mark, shown read-only. notOpen: the
// file is not the open case. path: the file.
int rs_showFallEigenschaften(const rsProfile* profile, bool withPersons, int kind, int page, QWidget* parent,
                             bool readOnly, bool notOpen, const QString& path);

// The last call's arguments, for the checks of the program.
struct rsFallEigenschaftenCall
{
    int kind = -1;
    int page = 0;
    int calls = 0;
};
rsFallEigenschaftenCall rs_lastFallEigenschaftenCall();
