#pragma once
#include "kcore20/elster/elsterapidata.h"
#include <QString>

// An ELSTER software certificate opened for a send. The local ELSTER service's certificate
// files are JSON: {"name", "kennung" (32 hexadecimal digits), "pinSalz", "pinPruefwert"}: the
// PIN is kept only as a salted PBKDF2 check value. The PIN given with the configuration lives in
// this object only.
class qorElsterCertificate
{
public:
    void setConfiguration(const ElsterAPI::CertificateConfiguration& configuration) { m_configuration = configuration; }
    ElsterAPI::CertificateConfiguration getConfiguration() const { return m_configuration; }
    // Opens the file and checks the PIN; false with a German reason otherwise.
    bool open(QString* why) const;
    // Of an opened certificate: its id and its name.
    QString getKennung() const { return m_kennung; }
    QString getName() const { return m_name; }
    // The check value of a PIN for a certificate file (salt as given).
    static QByteArray pinPruefwert(const QString& pin, const QByteArray& salt);

private:
    ElsterAPI::CertificateConfiguration m_configuration;
    mutable QString m_kennung;
    mutable QString m_name;
};
