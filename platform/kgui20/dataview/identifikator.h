#pragma once
#include <QList>
#include <QString>

// Address of a form page of the form viewer: by form name and page, or by the five values of
// a numbered page (form or page id, a number, owner kind, id kind, a second number).
struct Identifikator
{
    QString formular;   // form name
    int seite = 0;      // page number, from 1

    int id = 0;         // form or page id (16 bits)
    int nummer = 0;
    int besitzer = 0;   // owner kind (1 taxpayer, 2 spouse, 3 both)
    int idType = 0;     // id kind
    int nummer2 = 0;    // 16 bits

    Identifikator() = default;
    Identifikator(int pageId, int number, int owner, int kind, int number2)
        : id(pageId & 0xFFFF), nummer(number), besitzer(owner), idType(kind), nummer2(number2 & 0xFFFF) {}

    // The page is part of the active case's printout.
    bool getExistiert() const;

    bool operator==(const Identifikator& o) const
    {
        return formular == o.formular && seite == o.seite && id == o.id && nummer == o.nummer
               && besitzer == o.besitzer && idType == o.idType && nummer2 == o.nummer2;
    }
};

// The framework's singly linked list; a QList here.
template <class T>
class declSlist : public QList<T>
{
};

#include <QVector>
// A page list for the form models: empty for null, else the same page pointers (not owned).
QVector<Identifikator*> makeIdentifikatorVector(const QVector<Identifikator*>* source);
