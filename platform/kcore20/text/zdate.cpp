#include "kcore20/text/zdate.h"
#include "qorplatformapi512/clock.h"

zDate zDate::today() { return zDate(QorPlatformApi::Clock::today()); }

zDate zDate::fromString(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* fmt : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(fmt));
        if (d.isValid())
            return zDate(d);
    }
    return badDate();
}

QString zDate::toString() const { return isBad() ? QString() : m_d.toString(QStringLiteral("dd.MM.yyyy")); }

zTime zTime::currentTime() { return zTime(QorPlatformApi::Clock::now().time()); }

zTime zTime::fromString(const QString& text)
{
    const QString t = text.trimmed();
    QTime v = QTime::fromString(t, QStringLiteral("hh:mm:ss"));
    if (!v.isValid())
        v = QTime::fromString(t, QStringLiteral("hh:mm"));
    return zTime(v);
}

QString zTime::toString() const { return isBad() ? QString() : m_t.toString(QStringLiteral("hh:mm:ss")); }

zDateTime zDateTime::currentDateTime() { return zDateTime(QorPlatformApi::Clock::now()); }

zDateTime zDateTime::fromString(const QString& text)
{
    const QString t = text.trimmed();
    QDateTime v = QDateTime::fromString(t, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    if (!v.isValid())
        v = QDateTime::fromString(t, Qt::ISODate);
    return zDateTime(v);
}

QString zDateTime::toString() const
{
    return isBad() ? QString() : m_dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QString zDate::getString(const QString& format) const
{
    if (isBad())
        return QString();
    if (format.isEmpty())
        return toString();
    // The framework writes months with small letters; Qt reads "m" as minutes.
    QString qt = format;
    qt.replace(QLatin1Char('m'), QLatin1Char('M'));
    return m_d.toString(qt);
}

QString zTime::getString(const QString& format) const
{
    return isBad() ? QString() : m_t.toString(format.isEmpty() ? QStringLiteral("hh:mm") : format);
}

QString zDateTime::getString(const QString& format) const
{
    return isBad() ? QString() : m_dt.toString(format.isEmpty() ? QStringLiteral("dd.MM.yyyy hh:mm") : format);
}
