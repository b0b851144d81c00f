#pragma once
#include "tachodata.h"

class DatenBase;

namespace QOR {

// The VAT and trade-tax pages share everything but their definition, their data element and
// the figures of the result row.
class TachoElementData : public TachoData
{
public:
    QString toXML() override;
    void reload();

protected:
    explicit TachoElementData(const QString& documentName) : m_document(documentName) {}
    // The page's data element of the active case, null when there is none of its class.
    virtual DatenBase* element() const = 0;
    // Word-choosing amount (positive: "Nachzahlung") and the amount shown in the result row.
    virtual void resultAmounts(DatenBase* element, double& chooser, double& shown) const = 0;

private:
    QString m_document;
};

// The VAT page ("Ust_[M]").
class TachoUstData : public TachoElementData
{
public:
    static TachoUstData& instance();
    TachoUstData();

protected:
    DatenBase* element() const override;
    void resultAmounts(DatenBase* element, double& chooser, double& shown) const override;
};

} // namespace QOR
