#pragma once
#include "kgui20/dataview/formularapp.h"
#include "kgui20/dataview/identifikator.h"
#include <QString>
#include <QVector>
#include <memory>

namespace QOR {

// The form model of a printout of the filing agent: the pages it prints (not owned), the owner
// and the print kind it was made for; the bridge to the form views is shared between the models.
class AbgabeFormModel
{
public:
    AbgabeFormModel(std::shared_ptr<FormModelGuiBridge> bridge, const QVector<Identifikator*>& pages, int owner, int flags)
        : m_bridge(std::move(bridge)), m_pages(pages), m_owner(owner), m_flags(flags)
    {
    }
    FormModelGuiBridge* bridge() const { return m_bridge.get(); }
    QVector<Identifikator*> pages() const { return m_pages; }
    int getBesitzer() const { return m_owner; }
    int flags() const { return m_flags; }
    // The print kind ("formular_ausdruck_finanzamt", "formular_ausdruck_kopie"), set by the
    // agent when the model is handed to it.
    QString printKind() const { return m_kind; }
    void setPrintKind(const QString& kind) { m_kind = kind; }

private:
    std::shared_ptr<FormModelGuiBridge> m_bridge;
    QVector<Identifikator*> m_pages;
    int m_owner;
    int m_flags;
    QString m_kind;
};

} // namespace QOR
