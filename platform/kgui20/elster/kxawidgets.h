#pragma once
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "qorservices512/besitzer.h"
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace QOR {

// Login to the cloud account for the dispatch service: the state and a button to log in.
class KxaAnmeldeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KxaAnmeldeWidget(QWidget* parent = nullptr);
    // A login that only holds the service in another account ends first (nothing to do for the
    // local service, which keeps one account per login).
    static void logoutWennKxaNurInAnderemKonto() {}
    void setzeKontoVorschlag(const QString& name) { m_vorschlag = name; }
    QString kontoVorschlag() const { return m_vorschlag; }
    CloudIdentity getIdentificationState() const;
    void showIdentificationPostProcessMessage() {}
    QPushButton* loginButton() const { return m_button; }

public slots:
    void updateState();

private:
    QLabel* m_state = nullptr;
    QPushButton* m_button = nullptr;
    QString m_vorschlag;
};

// Whether the account is identified for the dispatch service, with the button that starts it.
class KXAIdentificationWidget : public QWidget
{
    Q_OBJECT
public:
    KXAIdentificationWidget(int variant, bool loggedIn, const CloudIdentity& identity, QWidget* parent = nullptr);
    void setIdentity(const CloudIdentity& identity);
    void updateIdentificationDescription();
    QString description() const;

signals:
    void processIdentificationClicked();
    void postCheckIdentificationClicked();

private:
    CloudIdentity m_identity;
    QLabel* m_text = nullptr;
    QPushButton* m_process = nullptr;
    QPushButton* m_check = nullptr;
};

// The confirmation before a dispatch: data complete and correct, or consent to a test send.
class KXAPermissionWidget : public QWidget
{
    Q_OBJECT
public:
    KXAPermissionWidget(int variant, QorServices::BesitzerType owner, bool, bool test, QWidget* parent = nullptr);
    void setPermissionGranted(bool on);
    bool isPermissionGranted() const;
    QCheckBox* checkBox() const { return m_box; }

signals:
    void permissionCheckBoxStateChanged(int state);

private:
    QCheckBox* m_box = nullptr;
};

} // namespace QOR
