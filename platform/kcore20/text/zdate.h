#pragma once
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTime>

// Calendar date of the framework; "today" comes from the program clock. An invalid date is
// the bad date.
class zDate
{
public:
    zDate() = default;
    zDate(int year, int month, int day) : m_d(year, month, day) {}
    explicit zDate(const QDate& d) : m_d(d) {}

    static zDate today();
    static zDate badDate() { return zDate(); }
    // "dd.MM.yyyy" (also "d.M.yyyy" and ISO "yyyy-MM-dd"); anything else is the bad date.
    static zDate fromString(const QString& text);

    bool isBad() const { return !m_d.isValid(); }
    bool isValid() const { return m_d.isValid(); }
    int year() const { return m_d.year(); }
    int month() const { return m_d.month(); }
    int day() const { return m_d.day(); }
    QDate toQDate() const { return m_d; }
    zDate addDays(int n) const { return zDate(m_d.addDays(n)); }
    zDate addMonths(int n) const { return zDate(m_d.addMonths(n)); }
    zDate addYears(int n) const { return zDate(m_d.addYears(n)); }
    QString toString() const;   // "dd.MM.yyyy", "" for the bad date
    // Framework date format: d, m and y letters ("dd.mm.yyyy"); empty: "dd.MM.yyyy".
    QString getString(const QString& format = QString()) const;
    QString toIsoString() const { return m_d.toString(Qt::ISODate); }

    bool operator==(const zDate& o) const { return m_d == o.m_d; }
    bool operator!=(const zDate& o) const { return m_d != o.m_d; }
    bool operator<(const zDate& o) const { return m_d < o.m_d; }
    bool operator>(const zDate& o) const { return m_d > o.m_d; }
    bool operator<=(const zDate& o) const { return m_d <= o.m_d; }
    bool operator>=(const zDate& o) const { return m_d >= o.m_d; }

private:
    QDate m_d;
};

class zTime
{
public:
    zTime() = default;
    zTime(int h, int m, int s = 0) : m_t(h, m, s) {}
    explicit zTime(const QTime& t) : m_t(t) {}
    static zTime currentTime();
    static zTime badTime() { return zTime(); }
    static zTime fromString(const QString& text);   // "hh:mm" or "hh:mm:ss"
    bool isBad() const { return !m_t.isValid(); }
    QTime toQTime() const { return m_t; }
    QString toString() const;   // "hh:mm:ss"
    // Qt time format; empty: "hh:mm". The bad time gives "".
    QString getString(const QString& format = QString()) const;
    bool operator==(const zTime& o) const { return m_t == o.m_t; }
    bool operator!=(const zTime& o) const { return m_t != o.m_t; }

private:
    QTime m_t;
};

class zDateTime
{
public:
    zDateTime() = default;
    zDateTime(const zDate& d, const zTime& t) : m_dt(d.toQDate(), t.toQTime()) {}
    explicit zDateTime(const QDateTime& dt) : m_dt(dt) {}
    static zDateTime currentDateTime();
    static zDateTime badDate() { return zDateTime(); }
    static zDateTime fromString(const QString& text);   // "dd.MM.yyyy hh:mm:ss" or ISO
    bool isBad() const { return !m_dt.isValid(); }
    zDate date() const { return zDate(m_dt.date()); }
    zTime time() const { return zTime(m_dt.time()); }
    QDateTime toQDateTime() const { return m_dt; }
    QString toString() const;   // "dd.MM.yyyy hh:mm:ss"
    // Empty format: "dd.MM.yyyy hh:mm"; otherwise a Qt date-time format. Bad: "".
    QString getString(const QString& format = QString()) const;
    bool operator==(const zDateTime& o) const { return m_dt == o.m_dt; }
    bool operator!=(const zDateTime& o) const { return m_dt != o.m_dt; }
    bool operator<(const zDateTime& o) const { return m_dt < o.m_dt; }

private:
    QDateTime m_dt;
};

Q_DECLARE_METATYPE(zDate)
Q_DECLARE_METATYPE(zDateTime)
