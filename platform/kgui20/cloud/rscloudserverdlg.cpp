#include "kgui20/cloud/rscloudserverdlg.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "qorservices512/interaction.h"
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

rsCloudServerDlg::rsCloudServerDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("rsCloudServerDlg"));
    setWindowTitle(QStringLiteral("Server-Konfiguration"));
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto plain = [this](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    form->addRow(QStringLiteral("Server:"), plain(cloud->getCloudServers()->getCurrentServer().name));
    const bool in = cloud->isLoggedIn();
    form->addRow(QStringLiteral("Angemeldet:"), plain(in ? cloud->accountName() : QStringLiteral("nicht angemeldet")));
    if (in)
        form->addRow(QStringLiteral("Ordner des Kontos:"), plain(QDir::toNativeSeparators(cloud->accountFolder())));
    layout->addLayout(form);
    auto* note = new QLabel(QStringLiteral("Das Konto liegt auf diesem Rechner; es hat nur diesen einen Server, "
                                           "deshalb gibt es hier nichts umzustellen."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

int rsCloudServerDlg::exec() { return QorServices::execDialog(this); }
