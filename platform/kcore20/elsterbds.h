#pragma once
#include "elsterapi.h"
#include <QList>
#include <QStringList>

class DatenBase;

// A stored tax assessment notice: a record element "Bds0003_[n]" of a notice list. Its variables
// are the notice's records; the explanation entries are the texts of its children "Bds0004_"
// (explanations of the assessment) and "Bds0005_" (notes on the notice).
class ElsterBDS
{
public:
    explicit ElsterBDS(const DatenBase* element) : m_element(element) {}
    // The notice holds no record.
    bool isEmpty() const;
    ElsterAPI::VezavebescheidRecord getRecord(const QString& name) const;
    QStringList getErlaeuterungen() const { return texts(QStringLiteral("Bds0004_")); }
    QStringList getHinweise() const { return texts(QStringLiteral("Bds0005_")); }

private:
    QStringList texts(const QString& name) const;
    const DatenBase* m_element;
};

// The notices of one person ("Losst_[M]\Bds0001_" first person, "Bds0002_" second person).
class ElsterBDSListe_
{
public:
    explicit ElsterBDSListe_(const DatenBase* list);
    ~ElsterBDSListe_();
    ElsterBDSListe_(const ElsterBDSListe_&) = delete;
    ElsterBDSListe_& operator=(const ElsterBDSListe_&) = delete;
    // The notices in stored order (never null while the list exists).
    const QList<ElsterBDS*>* GetListe() const { return &m_notices; }
    // The newest notice by its date ("bds_Bescheiddatum"), the last one stored among equal dates.
    ElsterBDS* GetAktuellerBescheid() const;

private:
    QList<ElsterBDS*> m_notices;
    QList<const DatenBase*> m_elements;
};

// The stored-notice area of a case ("Losst_[M]").
class Losst_
{
public:
    explicit Losst_(const DatenBase* area);
    ~Losst_();
    Losst_(const Losst_&) = delete;
    Losst_& operator=(const Losst_&) = delete;
    // List 0 (first person) or 1 (second person); null when the case has none.
    ElsterBDSListe_* getListe(int i) const { return i == 0 ? m_lists[0] : i == 1 ? m_lists[1] : nullptr; }

private:
    ElsterBDSListe_* m_lists[2] = {};
};
