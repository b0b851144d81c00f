#pragma once
#include "kcore20/bookings/bookingplugin.h"

// The booking widgets of the info center ask the program's booking plug-in for its tax
// categories through this proxy.
class StarterProxyBanking : public QOR::IProxyBanking
{
public:
    ~StarterProxyBanking() override = default;
    QVector<QOR::BookingTaxCategory> getCategories(bool all, bool withFixed) override;
};
