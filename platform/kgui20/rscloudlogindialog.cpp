#include "rscloudlogindialog.h"
#include "kcore20/rscloudaccessmanager.h"
#include "qorservices512/interaction.h"
#include "qorservices512/message.h"
#include <QInputDialog>
#include <QLineEdit>

namespace {
QString ask(QWidget* parent, QorServices::Question::Kind kind, const QString& prompt)
{
    QorServices::Question q;
    q.kind = kind;
    q.title = QStringLiteral("Anmelden");
    q.text = prompt;
    q.detail = prompt;
    return QorServices::Interaction::ask(q, [&] {
               QorServices::Answer a;
               bool ok = false;
               a.text = QInputDialog::getText(parent, q.title, prompt,
                                              kind == QorServices::Question::Password ? QLineEdit::Password
                                                                                      : QLineEdit::Normal,
                                              QString(), &ok);
               if (!ok)
                   a.text.clear();
               return a;
           })
        .text;
}
} // namespace

void rsCloudLoginDialog::showIfNeed(QWidget* parent, int function)
{
    Q_UNUSED(function)
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (cloud->isLoggedIn())
        return;
    const QString name = ask(parent, QorServices::Question::TextInput, QStringLiteral("Benutzername (E-Mail-Adresse)"));
    if (name.isEmpty())
        return;
    QString password = ask(parent, QorServices::Question::Password, QStringLiteral("Passwort"));
    if (password.isEmpty())
        return;
    const rsCloudAccessManager::Error e = cloud->login(name, password);
    password.fill(QLatin1Char(' '));
    if (!e.isOk())
        QorServices::Message::message(parent, e.title(), e.text());
}

bool rsCloudLoginDialog::checkCloudApi(QWidget* parent, bool silent)
{
    const int type = rsCloudAccessManager::getInstance()->isServerAvailable();
    if (type == 0)
        return true;
    if (!silent) {
        const rsCloudAccessManager::Error e = rsCloudAccessManager::Error::fromType(type);
        QorServices::Message::message(parent, e.title(), e.text());
    }
    return false;
}
