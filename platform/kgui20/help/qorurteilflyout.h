#pragma once
#include <QFrame>

// Flyout with the court rulings of the current theme, shown below its anchor.
class qorUrteilFlyout : public QFrame
{
    Q_OBJECT
public:
    explicit qorUrteilFlyout(QWidget* anchor) : QFrame(anchor, Qt::Popup) { setObjectName(QStringLiteral("qorUrteilFlyout")); }
};
