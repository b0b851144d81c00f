#pragma once
#include <QMetaType>
#include <QString>

// A case kept in the cloud storage, as the cloud account describes it.
struct cloudFile
{
    QString id;
    QString name;
    int year = 0;
    int lockState = 0;
    QString accountName;
    QString accountId;
    int taxType = 0;
};
Q_DECLARE_METATYPE(cloudFile)
