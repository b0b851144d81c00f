#pragma once
#include "kcore20/eurotype.h"
#include "vezave/mitgliedddaten.h"
#include <QList>
#include <QString>
#include <QStringList>

// One item of the association's membership-fee base: form, item label, amount.
class BmgItem
{
public:
    BmgItem(const QString& anlage, const QString& bezeichnung, const EuroType& betrag)
        : m_anlage(anlage), m_bezeichnung(bezeichnung), m_betrag(betrag) {}
    QString anlage() const { return m_anlage; }
    QString bezeichnung() const { return m_bezeichnung; }
    EuroType betrag() const { return m_betrag; }

private:
    QString m_anlage;
    QString m_bezeichnung;
    EuroType m_betrag;
};

// The link to the association's web portal. The exchange runs through the association's
// component program, which this build does not carry: import and export record their call and
// tell the user that the function is not available yet. The fee base is computed from the case.
class OvlWebPortal
{
public:
    OvlWebPortal() = default;
    void importFromOvlWebPortal();
    void exportToOvlWebPortal();
    // The fee base of the active case from its wage items (form N: gross wage less the expenses,
    // taxpayer and spouse); the list receives the items, the flag is set to false first. Without a
    // tax computation of the case: the null amount and no items.
    EuroType berechneBMG(bool& flag, QList<BmgItem>& items);

    // Tests: the portal exchanges asked for ("import", "export").
    static QStringList& calls();

private:
    QString m_login;
    QString m_password;
};
