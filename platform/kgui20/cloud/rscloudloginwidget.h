#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;

// The login form of the cloud account: account name and password; anmelden logs in with them.
// The password is handed to the cloud account only; the widget keeps no copy after the login.
class rsCloudLoginWidget : public QWidget
{
    Q_OBJECT
public:
    rsCloudLoginWidget(int widgetType, QWidget* parent);
    // Lets the user choose the cloud server; true when one was chosen.
    static bool showServerSelection(QWidget* parent);
    int widgetType() const { return m_type; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* passwordEdit() const { return m_password; }
    QString errorText() const;
    QWidget* getFirstFocusWidget() const;
    // The automatic service the login is for (2 banking, 3 receipt box).
    void setAutomaticType(int function) { m_automaticType = function; }
    int automaticType() const { return m_automaticType; }
    // Fills in the login name (focusPassword: the password field takes the focus) with an
    // optional note above the form.
    void preSetUsername(const QString& name, bool focusPassword, const QString& note);

signals:
    void loggedIn();
    // Return in the password field, or the "Anmelden" button where this signal is connected: the
    // user asks to log in.
    void canLogin();
    // A new account was made and is logged in (after loggedIn).
    void accountCreated();

public slots:
    void anmelden();
    // A new local account with the name and password typed in (the password asked once more), then
    // logged in.
    void kontoAnlegen();

private:
    void anmeldenGeklickt();
    int m_type;
    int m_automaticType = 0;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_error = nullptr;
};
