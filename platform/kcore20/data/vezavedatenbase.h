#pragma once
#include "kcore20/data/datenbase.h"

// The data object of a tax dialog: stands beside the case data and names the case element it
// edits, whose case the dialog's expressions read.
class VezaveDatenBase : public DatenBase
{
public:
    explicit VezaveDatenBase(const QString& name = QString(), DatenBase* owner = nullptr)
        : DatenBase(name), m_owner(owner) {}
    DatenBase* getOwnerDatenPtr() const { return m_owner; }
    void setOwnerDatenPtr(DatenBase* owner) { m_owner = owner; }

private:
    DatenBase* m_owner;
};
