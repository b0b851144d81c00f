#include "kgui20/cloud/rscloudserverdlg.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "qorservices512/interaction.h"
#include <QLabel>
#include <QVBoxLayout>

rsCloudServerDlg::rsCloudServerDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Server-Konfiguration"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Server: %1").arg(rsCloudAccessManager::getInstance()->getCloudServers()->getCurrentServer().name), this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
}

int rsCloudServerDlg::exec() { return QorServices::execDialog(this); }
