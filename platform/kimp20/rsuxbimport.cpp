#include "rsuxbimport.h"
#include "kcore20/program/rserrorexception.h"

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
        throw rsErrorException(i->m_updateFailure, i->m_updateFailureNumber);
    i->m_updates << QStringLiteral("Pers(%1,%2)").arg(what).arg(scope);
}

void rsUxbImport::reportTaxDataClosed(const QString& text, int n)
{
    if (!m_updateFailure.isEmpty())
        throw rsErrorException(m_updateFailure, m_updateFailureNumber);
    m_updates << QStringLiteral("Closed(%1,%2)").arg(text).arg(n);
}

void rsUxbImport::throwQueryFailure() const
{
    if (!m_queryFailure.isEmpty())
        throw rsErrorException(m_queryFailure, m_queryFailureNumber);
}

QString rsUxbImport::getMandantInfo(int format) const
{
    throwQueryFailure();
    return format == 0 ? m_infoParagraphs : m_infoTable;
}

int rsUxbImport::getAction(unsigned long) const
{
    throwQueryFailure();
    return m_modeAction;
}

int rsUxbImport::getActionChoose(unsigned long) const
{
    throwQueryFailure();
    return m_modeActionChoose;
}

QString rsUxbImport::getPrgPath(bool target, bool) const
{
    if (!m_connected)
        throw rsErrorException(QStringLiteral("Die Verbindung zur Plattform besteht nicht."));
    return target ? m_targetDir : m_sourceDir;
}
