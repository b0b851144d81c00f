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

rsCloudLoginDialog::rsCloudLoginDialog(QWidget* parent, int) : m_parent(parent) {}

void rsCloudLoginDialog::preSetUsername(const QString& name, bool editable)
{
    m_name = name;
    m_editable = editable || name.isEmpty();
}

int rsCloudLoginDialog::exec()
{
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (cloud->isLoggedIn())
        return 1;
    const QString name = m_editable ? ask(m_parent, QorServices::Question::TextInput, QStringLiteral("Benutzername (E-Mail-Adresse)"))
                                    : m_name;
    if (name.isEmpty())
        return 0;
    QString password = ask(m_parent, QorServices::Question::Password, QStringLiteral("Passwort"));
    if (password.isEmpty())
        return 0;
    const rsCloudAccessManager::Error e = cloud->login(name, password);
    password.fill(QLatin1Char(' '));
    if (!e.isOk()) {
        QorServices::Message::message(m_parent, e.title(), e.text());
        return 0;
    }
    return 1;
}

void rsCloudLoginDialog::showIfNeed(QWidget* parent, int function)
{
    Q_UNUSED(function)
    rsCloudLoginDialog(parent, 0).exec();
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
