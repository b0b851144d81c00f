/*
 * Supplies the definition, data element and result amounts that turn the shared element page into
 * the trade-tax page.
 */
#pragma once
#include "tachoustdata.h"

namespace QOR {

// The trade-tax page ("Gst_[M]").
class TachoGstData : public TachoElementData
{
public:
    static TachoGstData& instance();
    TachoGstData();

protected:
    DatenBase* element() const override;
    void resultAmounts(DatenBase* element, double& chooser, double& shown) const override;
};

} // namespace QOR
