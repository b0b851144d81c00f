#pragma once
#include "kcore20/cloud/rscloudaccessmanager.h"
#include <QString>

class QWidget;

// Asks for the security code of a login with a second factor (through the interaction seam).
class rsCloudLogin2FactorDialog
{
public:
    rsCloudLogin2FactorDialog(const QString& user, QWidget* parent) : m_user(user), m_parent(parent) {}
    int exec();
    // Type 0: the code was accepted and the login is complete.
    rsCloudAccessManager::Error errorcode() const { return m_result; }

private:
    QString m_user;
    QWidget* m_parent;
    rsCloudAccessManager::Error m_result = rsCloudAccessManager::Error::fromType(rsCloudAccessManager::Error::Aborted);
};
