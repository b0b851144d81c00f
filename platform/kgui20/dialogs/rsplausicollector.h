#pragma once
#include "kcore20/casefile/projektindex.h"
#include <QList>
#include <QString>

// One record of the plausibility collector: what kind it is ("note" for the user's notes on a
// dialog), the name it carries, the data path of the dialog's element and its message.
struct rsPlausiInfo
{
    QString kind;
    QString name;
    QString dataPath;
    QString message;
};

// Collects the marked dialogs of a case. The user's notes are kept in the case's data
// ("Ntz_[M]\Ntz0001_[n]": ntz1_Datenpfad, ntz1_Name, ntz1_Text), so they stay with the case.
class rsPlausiCollector
{
public:
    // The notes of the case, in the order they were made.
    static void collectMarkierteDialoge(QList<rsPlausiInfo>& records, const ProjektIndex& index = ProjektIndex::activeIndex());
    // Adds a note on the dialog of the element at dataPath.
    static void addNotiz(const ProjektIndex& index, const QString& dataPath, const QString& name, const QString& text);
};
