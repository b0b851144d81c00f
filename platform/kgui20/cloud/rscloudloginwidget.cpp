#include "kgui20/cloud/rscloudloginwidget.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "qorservices512/interaction.h"
#include "qorservices512/message.h"
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QVBoxLayout>

rsCloudLoginWidget::rsCloudLoginWidget(int widgetType, QWidget* parent)
    : QWidget(parent)
    , m_type(widgetType)
{
    setObjectName(QStringLiteral("rsCloudLoginWidget"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("CloudLoginName"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("CloudLoginPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("E-Mail-Adresse"), m_name);
    form->addRow(QStringLiteral("Passwort"), m_password);
    layout->addLayout(form);
    connect(m_password, &QLineEdit::returnPressed, this, &rsCloudLoginWidget::canLogin);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("CloudLoginError"));
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);
    auto* button = new QPushButton(QStringLiteral("Anmelden"), this);
    button->setObjectName(QStringLiteral("CloudLoginButton"));
    connect(button, &QPushButton::clicked, this, &rsCloudLoginWidget::anmeldenGeklickt);
    layout->addWidget(button);
    auto* create = new QPushButton(QStringLiteral("Neues Konto anlegen"), this);
    create->setObjectName(QStringLiteral("CloudCreateAccount"));
    connect(create, &QPushButton::clicked, this, &rsCloudLoginWidget::kontoAnlegen);
    layout->addWidget(create);
}

QWidget* rsCloudLoginWidget::getFirstFocusWidget() const
{
    return m_name->text().isEmpty() ? static_cast<QWidget*>(m_name) : static_cast<QWidget*>(m_password);
}

void rsCloudLoginWidget::preSetUsername(const QString& name, bool focusPassword, const QString& note)
{
    m_name->setText(name);
    m_password->clear();
    if (focusPassword)
        m_password->setFocus();
    if (!note.isEmpty()) {
        m_error->setText(note);
        m_error->show();
    }
}

QString rsCloudLoginWidget::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

void rsCloudLoginWidget::anmelden()
{
    const rsCloudAccessManager::Error error =
        rsCloudAccessManager::getInstance()->login(m_name->text().trimmed(), m_password->text());
    m_password->clear();
    if (!error.isOk()) {
        m_error->setText(error.title().isEmpty() ? error.text() : error.title() + QStringLiteral(": ") + error.text());
        m_error->show();
        return;
    }
    m_error->clear();
    m_error->hide();
    emit loggedIn();
}

void rsCloudLoginWidget::anmeldenGeklickt()
{
    // On a page that logs in itself (and goes on after it), the button asks the page, as Return does.
    if (isSignalConnected(QMetaMethod::fromSignal(&rsCloudLoginWidget::canLogin)))
        emit canLogin();
    else
        anmelden();
}

void rsCloudLoginWidget::kontoAnlegen()
{
    auto fail = [this](const QString& text) {
        m_error->setText(text);
        m_error->show();
    };
    QString password = m_password->text();
    m_password->clear();
    if (password.isEmpty()) {
        fail(QStringLiteral("Bitte geben Sie E-Mail-Adresse und Passwort für das neue Konto ein."));
        return;
    }
    QorServices::Question q;
    q.kind = QorServices::Question::Password;
    q.title = QStringLiteral("Konto anlegen");
    q.text = QStringLiteral("Passwort wiederholen");
    q.detail = q.text;
    QString again = QorServices::Interaction::ask(q, [this, &q] {
                        QorServices::Answer a;
                        bool ok = false;
                        a.text = QInputDialog::getText(this, q.title, q.text, QLineEdit::Password, QString(), &ok);
                        if (!ok)
                            a.text.clear();
                        return a;
                    }).text;
    const bool same = again == password;
    again.fill(QLatin1Char(' '));
    if (!same) {
        password.fill(QLatin1Char(' '));
        fail(QStringLiteral("Die beiden Passwörter stimmen nicht überein. Es wurde kein Konto angelegt."));
        return;
    }
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    rsCloudAccessManager::Error e = cloud->createAccount(m_name->text().trimmed(), password);
    if (e.isOk())
        e = cloud->login(m_name->text().trimmed(), password);
    password.fill(QLatin1Char(' '));
    if (!e.isOk()) {
        fail(e.title().isEmpty() ? e.text() : e.title() + QStringLiteral(": ") + e.text());
        return;
    }
    m_error->clear();
    m_error->hide();
    emit loggedIn();
    emit accountCreated();
}

bool rsCloudLoginWidget::showServerSelection(QWidget* parent)
{
    QorServices::Question q;
    q.kind = QorServices::Question::Choice;
    q.title = QStringLiteral("Server auswählen");
    q.text = QStringLiteral("Über welchen Server möchten Sie sich anmelden?");
    q.buttons = QStringList{rsCloudAccessManager::getInstance()->getCloudServers()->getCurrentServer().name};
    const QorServices::Answer a = QorServices::Interaction::ask(q, [&] {
        QorServices::Answer real;
        real.button = QorServices::Message::message(parent, q.title, q.text, q.buttons + QStringList{QStringLiteral("Abbrechen")});
        if (real.button >= q.buttons.size())
            real.button = -1;
        return real;
    });
    return a.button >= 0;
}
