#include "kgui20/cloud/rscloudlogindialog.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "qorservices512/interaction.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "qorservices512/message.h"
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The start-up form of the dialog (widget type 16) lets the user turn the prompt at start off.
constexpr int StartWidgetType = 16;

QorServices::Answer ask(QWidget* parent, QorServices::Question::Kind kind, const QString& prompt,
                        const QString& checkboxText = QString())
{
    QorServices::Question q;
    q.kind = kind;
    q.title = QStringLiteral("Anmelden");
    q.text = prompt;
    q.detail = prompt;
    q.checkboxText = checkboxText;
    return QorServices::Interaction::ask(q, [&] {
        QorServices::Answer a;
        QDialog dlg(parent);
        dlg.setWindowTitle(q.title);
        auto* layout = new QVBoxLayout(&dlg);
        auto* label = new QLabel(prompt, &dlg);
        label->setWordWrap(true);
        layout->addWidget(label);
        auto* edit = new QLineEdit(&dlg);
        edit->setEchoMode(kind == QorServices::Question::Password ? QLineEdit::Password : QLineEdit::Normal);
        layout->addWidget(edit);
        QCheckBox* box = nullptr;
        if (!checkboxText.isEmpty()) {
            box = new QCheckBox(checkboxText, &dlg);
            layout->addWidget(box);
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
        buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Anmelden"));
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
        layout->addWidget(buttons);
        dlg.setMinimumWidth(380);
        const bool ok = dlg.exec() == QDialog::Accepted;
        a.checked = box && box->isChecked();
        if (ok)
            a.text = edit->text();
        edit->clear();
        return a;
    });
}
} // namespace

rsCloudLoginDialog::rsCloudLoginDialog(QWidget* parent, int widgetType) : m_parent(parent), m_widgetType(widgetType) {}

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
    QString name = m_name;
    if (m_editable) {
        const bool atStart = m_widgetType == StartWidgetType;
        const QorServices::Answer a =
            ask(m_parent, QorServices::Question::TextInput,
                atStart ? QStringLiteral("Melden Sie sich mit Ihrem Cloud-Konto an.\n\nBenutzername (E-Mail-Adresse)")
                        : QStringLiteral("Benutzername (E-Mail-Adresse)"),
                atStart ? QStringLiteral("Beim Programmstart nicht mehr zur Anmeldung auffordern") : QString());
        // 2: nothing at start; the login stays reachable from the account commands.
        if (atStart && a.checked)
            rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("AutomaticAtStartAuswahl"), QString(), 2);
        name = a.text;
    }
    if (name.isEmpty())
        return 0;
    QString password = ask(m_parent, QorServices::Question::Password, QStringLiteral("Passwort")).text;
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
