#pragma once
#include <QList>
#include <QString>

// Address of a form page of the form viewer.
struct Identifikator
{
    QString formular;   // form name
    int seite = 0;      // page number, from 1
    bool operator==(const Identifikator& o) const { return formular == o.formular && seite == o.seite; }
};

// The framework's singly linked list; a QList here.
template <class T>
class declSlist : public QList<T>
{
};
