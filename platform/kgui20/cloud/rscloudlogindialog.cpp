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

// withCreate: the name prompt also offers a new local account (answer button 1).
QorServices::Answer ask(QWidget* parent, QorServices::Question::Kind kind, const QString& prompt,
                        const QString& checkboxText = QString(), bool withCreate = false, const QString& title = QStringLiteral("Anmelden"))
{
    QorServices::Question q;
    q.kind = kind;
    q.title = title;
    q.text = prompt;
    q.detail = prompt;
    q.checkboxText = checkboxText;
    if (withCreate)
        q.buttons = QStringList{QStringLiteral("Anmelden"), QStringLiteral("Neues Konto anlegen")};
    return QorServices::Interaction::ask(q, [&] {
        QorServices::Answer a;
        // The prompts of a new account go on to it, they do not log in yet.
        rsCloudLoginPrompt dlg(parent, prompt, kind == QorServices::Question::Password, checkboxText, withCreate,
                               title == QLatin1String("Anmelden") ? QString() : QStringLiteral("Weiter"));
        dlg.setWindowTitle(title);
        const int result = dlg.exec();
        const bool ok = result == QDialog::Accepted || result == rsCloudLoginPrompt::CreateAccount;
        a.checked = dlg.checkBox() && dlg.checkBox()->isChecked();
        if (withCreate && ok)
            a.button = result == rsCloudLoginPrompt::CreateAccount ? 1 : 0;
        if (ok)
            a.text = dlg.field()->text();
        dlg.field()->clear();
        return a;
    });
}
} // namespace

rsCloudLoginPrompt::rsCloudLoginPrompt(QWidget* parent, const QString& prompt, bool password, const QString& checkboxText, bool withCreate,
                                       const QString& okText)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Anmelden"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(prompt, this);
    label->setWordWrap(true);
    layout->addWidget(label);
    m_field = new QLineEdit(this);
    m_field->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    layout->addWidget(m_field);
    if (!checkboxText.isEmpty()) {
        m_box = new QCheckBox(checkboxText, this);
        layout->addWidget(m_box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(okText.isEmpty() ? QStringLiteral("Anmelden") : okText);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (withCreate) {
        QPushButton* create = buttons->addButton(QStringLiteral("Neues Konto anlegen"), QDialogButtonBox::ActionRole);
        create->setObjectName(QStringLiteral("CloudCreateAccount"));
        connect(create, &QPushButton::clicked, this, [this] { done(CreateAccount); });
    }
    layout->addWidget(buttons);
    setMinimumWidth(380);
    m_field->setFocus();
}

void rsCloudLoginPrompt::showEvent(QShowEvent* event)
{
    // Over the window it belongs to, also where no window manager places it.
    adjustSize();
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr; owner && owner->isVisible())
        move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
    m_field->setFocus(Qt::ActiveWindowFocusReason);
}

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
    while (m_editable) {
        const bool atStart = m_widgetType == StartWidgetType;
        const QorServices::Answer a =
            ask(m_parent, QorServices::Question::TextInput,
                atStart ? QStringLiteral("Melden Sie sich mit Ihrem Cloud-Konto an.\n\nBenutzername (E-Mail-Adresse)")
                        : QStringLiteral("Benutzername (E-Mail-Adresse)"),
                atStart ? QStringLiteral("Beim Programmstart nicht mehr zur Anmeldung auffordern") : QString(), true);
        // 2: nothing at start; the login stays reachable from the account commands.
        if (atStart && a.checked)
            rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("AutomaticAtStartAuswahl"), QString(), 2);
        name = a.text.trimmed();
        if (a.button != 1)
            break;
        // A new account needs its address first: the user is told and types it in.
        if (name.isEmpty()) {
            QorServices::Message::message(m_parent, QStringLiteral("Konto anlegen"),
                                          QStringLiteral("Bitte geben Sie die E-Mail-Adresse für das neue Konto ein."));
            continue;
        }
        return createAccount(name);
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

int rsCloudLoginDialog::createAccount(const QString& name)
{
    const QString title = QStringLiteral("Konto anlegen");
    if (name.isEmpty()) {
        QorServices::Message::message(m_parent, title, QStringLiteral("Bitte geben Sie die E-Mail-Adresse für das neue Konto ein."));
        return 0;
    }
    QString password = ask(m_parent, QorServices::Question::Password,
                           QStringLiteral("Passwort für das neue Konto (mindestens 8 Zeichen)"), QString(), false, title).text;
    if (password.isEmpty())
        return 0;
    QString again = ask(m_parent, QorServices::Question::Password, QStringLiteral("Passwort wiederholen"), QString(), false, title).text;
    if (again != password) {
        password.fill(QLatin1Char(' '));
        again.fill(QLatin1Char(' '));
        QorServices::Message::message(m_parent, title, QStringLiteral("Die beiden Passwörter stimmen nicht überein. Es wurde kein Konto angelegt."));
        return 0;
    }
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    rsCloudAccessManager::Error e = cloud->createAccount(name, password);
    if (e.isOk())
        e = cloud->login(name, password);
    password.fill(QLatin1Char(' '));
    again.fill(QLatin1Char(' '));
    if (!e.isOk()) {
        QorServices::Message::message(m_parent, e.title(), e.text());
        return 0;
    }
    QorServices::Message::message(m_parent, title,
                                  QStringLiteral("Ihr Konto „%1“ wurde angelegt. Sie sind jetzt damit angemeldet.").arg(name));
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
