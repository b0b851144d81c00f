#pragma once
#include "QorSdkGui/flyout.h"

namespace QOR {

// The account flyout of the cloud account: who is logged in and the way to log out.
class CloudRibbonFlyout : public Flyout
{
    Q_OBJECT
public:
    CloudRibbonFlyout(QWidget* anchor, const QPoint& globalPos, Qt::WindowFlags flags = Qt::WindowFlags(), QWidget* parent = nullptr);

signals:
    void logoutClicked();
};

} // namespace QOR
