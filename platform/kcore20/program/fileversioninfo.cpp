#include "kcore20/program/fileversioninfo.h"
#include <QStringList>

FileVersionInfo FileVersionInfo::fromString(const QString& version)
{
    FileVersionInfo v;
    v.m_text = version.trimmed();
    const QStringList parts = version.trimmed().split(QLatin1Char('.'));
    if (parts.size() < 2)
        return v;
    bool okMajor = false;
    bool okMinor = false;
    v.m_major = parts[0].toInt(&okMajor);
    v.m_minor = parts[1].toInt(&okMinor);
    v.m_valid = okMajor && okMinor && v.m_major >= 0 && v.m_minor >= 0;
    // The third part is skipped; an unreadable or negative fourth part becomes 0 without affecting
    // validity.
    if (parts.size() >= 4)
        v.m_build = qMax(0, parts[3].toInt());
    return v;
}
