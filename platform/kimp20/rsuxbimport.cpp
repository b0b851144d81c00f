#include "rsuxbimport.h"
#include "kcore20/rserrorexception.h"

rsUxbImport* rsUxbImport::instance()
{
    static rsUxbImport i;
    return &i;
}

void rsUxbImport::bind()
{
    if (!m_failure.isEmpty())
        throw rsErrorException(m_failure);
    m_connected = true;
}

QString rsUxbImport::getFilename(bool, bool, int) const
{
    if (!m_connected || m_filename.isEmpty())
        throw rsUxbError(QStringLiteral("Die Plattform hat keine Falldatei für dieses Mitglied übergeben."));
    return m_filename;
}

void rsUxbImport::UpdateEKSData()
{
    if (!m_updateFailure.isEmpty())
        throw rsErrorException(m_updateFailure);
    m_updates << QStringLiteral("EKS");
}

void rsUxbImport::UpdatePersData(long what, long scope)
{
    rsUxbImport* i = instance();
    if (!i->m_updateFailure.isEmpty())
        throw rsErrorException(i->m_updateFailure);
    i->m_updates << QStringLiteral("Pers(%1,%2)").arg(what).arg(scope);
}

QString rsUxbImport::getMandantInfo(int detail) const
{
    if (!m_connected)
        return QString();
    QStringList parts;
    if (!m_mandantName.isEmpty())
        parts << m_mandantName;
    if (!m_mandantNumber.isEmpty())
        parts << QStringLiteral("Mitgliedsnummer %1").arg(m_mandantNumber);
    if (detail == 1 && !m_office.isEmpty())
        parts << QStringLiteral("Beratungsstelle %1").arg(m_office);
    return parts.join(QStringLiteral(", "));
}

void rsUxbImport::setMandant(const QString& name, const QString& number, const QString& office)
{
    m_mandantName = name;
    m_mandantNumber = number;
    m_office = office;
}
