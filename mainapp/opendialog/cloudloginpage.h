#pragma once
#include <QWidget>

class rsCloudLoginWidget;

// The cloud storage page while the account is logged out: the framework's login widget, centred.
class CloudLoginPage : public QWidget
{
    Q_OBJECT
public:
    explicit CloudLoginPage(QWidget* parent);
    rsCloudLoginWidget* loginWidget() const { return m_login; }

signals:
    void loggedIn();

private:
    rsCloudLoginWidget* m_login = nullptr;
};
