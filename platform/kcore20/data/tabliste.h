#pragma once
#include "kcore20/data/datenbase.h"

// The rows of a table element: the children of one name and index, numbered by their count
// "(n)" from 1. Row n is created on demand.
class TabListe
{
public:
    TabListe(DatenBase* owner, const QString& name, int index = 0) : m_owner(owner), m_name(name), m_index(index) {}

    int size() const;
    int getNumRows() const { return size(); }
    DatenBase* row(int count, bool create = false);
    QList<DatenBase*> rows() const;
    // A new row after the last one.
    DatenBase* append();
    void removeRow(int count);

private:
    DatenBase* m_owner;
    QString m_name;
    int m_index;
};
