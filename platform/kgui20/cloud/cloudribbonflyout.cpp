#include "kgui20/cloud/cloudribbonflyout.h"
#include "QorSdkGui/button.h"
#include "QorSdkGui/label.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include <QVBoxLayout>

namespace QOR {

CloudRibbonFlyout::CloudRibbonFlyout(QWidget* anchor, const QPoint& globalPos, Qt::WindowFlags flags, QWidget* parent)
    : Flyout(anchor, globalPos, flags, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* who = new Label(QStringLiteral("Angemeldet als %1").arg(rsCloudAccessManager::getInstance()->accountName()), this);
    who->setObjectName(QStringLiteral("accountName"));
    who->setTextFormat(Qt::PlainText);   // the name is the user's own text
    layout->addWidget(who);
    auto* logout = new Button(QStringLiteral("Abmelden"), this);
    logout->setObjectName(QStringLiteral("logoutButton"));
    connect(logout, &QAbstractButton::clicked, this, [this] {
        emit logoutClicked();
        close();
    });
    layout->addWidget(logout);
}

} // namespace QOR
