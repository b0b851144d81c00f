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
    int widgetType() const { return m_type; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* passwordEdit() const { return m_password; }
    QString errorText() const;

signals:
    void loggedIn();

public slots:
    void anmelden();

private:
    int m_type;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_error = nullptr;
};
