/*
 * Provides the widgets for login, identification and confirmation around a dispatch. The login
 * widget asks the shared rsCloudAccessManager for its state and follows its signals, so it also
 * shows a login made elsewhere. The identification widget works on a copy of the identity and
 * changes only when setIdentity passes a new one. Its buttons and the confirmation's check box
 * merely forward signals to whoever connects to them.
 */
#include "kgui20/elster/kxawidgets.h"
#include "kgui20/cloud/rscloudlogindialog.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace QOR {

KxaAnmeldeWidget::KxaAnmeldeWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("kxa-anmeldewidget"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_state = new QLabel(this);
    m_state->setWordWrap(true);
    v->addWidget(m_state);
    m_button = new QPushButton(QStringLiteral("Anmelden"), this);
    v->addWidget(m_button, 0, Qt::AlignLeft);
    // The login state at the moment of the click decides, not the button's label. The update at
    // the end also covers a login dialog that was closed without a login, where no signal need
    // come.
    connect(m_button, &QPushButton::clicked, this, [this] {
        rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
        if (cloud->isLoggedIn())
            cloud->logout(true);
        else
            rsCloudLoginDialog::showIfNeed(this, 0);
        updateState();
    });
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    // With this widget as the receiver, Qt ends both connections when it is destroyed, although
    // the manager is shared.
    connect(cloud, &rsCloudAccessManager::userLoggedIn, this, &KxaAnmeldeWidget::updateState);
    connect(cloud, &rsCloudAccessManager::userLoggedOut, this, &KxaAnmeldeWidget::updateState);
    updateState();
}

void KxaAnmeldeWidget::updateState()
{
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    const bool in = cloud->isLoggedIn();
    // The label reads the text as HTML, so the account name is escaped; a "<" in it would
    // otherwise be taken as markup.
    m_state->setText(in ? QStringLiteral("Angemeldet als <b>%1</b>").arg(cloud->accountName().toHtmlEscaped())
                        : QStringLiteral("Sie sind nicht angemeldet."));
    m_button->setText(in ? QStringLiteral("Abmelden") : QStringLiteral("Anmelden"));
}

CloudIdentity KxaAnmeldeWidget::getIdentificationState() const { return rsCloudAccessManager::getInstance()->lastIdentityResult(); }

KXAIdentificationWidget::KXAIdentificationWidget(int, bool loggedIn, const CloudIdentity& identity, QWidget* parent)
    : QWidget(parent), m_identity(identity)
{
    setObjectName(QStringLiteral("kxa-identificationwidget"));
    auto* v = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    v->addWidget(m_text);
    auto* h = new QHBoxLayout;
    m_process = new QPushButton(QStringLiteral("Jetzt identifizieren"), this);
    m_check = new QPushButton(QStringLiteral("Status prüfen"), this);
    h->addWidget(m_process);
    h->addWidget(m_check);
    h->addStretch(1);
    v->addLayout(h);
    connect(m_process, &QPushButton::clicked, this, &KXAIdentificationWidget::processIdentificationClicked);
    connect(m_check, &QPushButton::clicked, this, &KXAIdentificationWidget::postCheckIdentificationClicked);
    // The login state is used only here; setIdentity changes the text and the button but not the
    // visibility. Without a parent, true would show the widget as a window of its own.
    setVisible(loggedIn);
    updateIdentificationDescription();
}

void KXAIdentificationWidget::setIdentity(const CloudIdentity& identity)
{
    m_identity = identity;
    updateIdentificationDescription();
}

QString KXAIdentificationWidget::description() const { return m_text->text(); }

void KXAIdentificationWidget::updateIdentificationDescription()
{
    m_text->setText(m_identity.isCompleted() ? QStringLiteral("Sie sind für den Versand identifiziert.")
                                             : QStringLiteral("Bevor Sie Ihren Einspruch versenden können, müssen Sie sich identifizieren."));
    // Only the button that starts the identification disappears once it is completed; the status
    // check stays.
    m_process->setVisible(!m_identity.isCompleted());
}

KXAPermissionWidget::KXAPermissionWidget(int, QorServices::BesitzerType, bool, bool test, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("kxa-permissionwidget"));
    auto* v = new QVBoxLayout(this);
    // test changes only the wording; the other unnamed parameters have no effect. The box starts
    // unchecked, so permission has to be given explicitly.
    m_box = new QCheckBox(test ? QStringLiteral("Ich bin einverstanden, dass die Daten testweise gesendet werden.")
                               : QStringLiteral("Ich bestätige, dass meine Angaben vollständig und richtig sind."),
                          this);
    v->addWidget(m_box);
    connect(m_box, &QCheckBox::stateChanged, this, &KXAPermissionWidget::permissionCheckBoxStateChanged);
}

void KXAPermissionWidget::setPermissionGranted(bool on)
{
    // Blocks the box's signals until the function returns, so setting the state from code does not
    // emit permissionCheckBoxStateChanged. A caller that reacts to that signal must refresh itself
    // after this call.
    const QSignalBlocker block(m_box);
    m_box->setChecked(on);
}

bool KXAPermissionWidget::isPermissionGranted() const { return m_box->isChecked(); }

} // namespace QOR
