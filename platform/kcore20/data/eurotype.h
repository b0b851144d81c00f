#pragma once
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// Money amount in whole cents. A null amount ("no value") is distinct from 0,00.
class EuroType
{
public:
    EuroType() = default;
    static EuroType fromCent(qint64 cents);
    // Rounded to the nearest cent, halves away from zero.
    static EuroType fromDouble(double euros);
    // German text: "1.234,56", "-12,30", "1 000", "12,5"; anything else gives the null amount.
    static EuroType fromString(const QString& text);
    static EuroType null();

    bool isNull() const { return m_null; }
    qint64 getCent() const { return m_cents; }
    double toDouble() const { return static_cast<double>(m_cents) / 100.0; }
    double Get() const { return toDouble(); }
    // "1.234,56" (decimals 0-2; thousands dots unless withoutGrouping). Null: "".
    QString getText(int decimals = 2, bool withoutGrouping = false) const;
    // Format flags of getText: TextGrouped the thousands dots, TextNullAsZero a null amount
    // written as 0.
    enum TextFlags { TextNullAsZero = 4, TextGrouped = 8 };
    QString getText(int decimals, int flags) const;
    // Decimals a number format asks for: the zeros or hashes after its decimal point ("0.00",
    // "#0.0"; 0 to 2). Macro parameters cannot hold a comma, so the format language uses the
    // point; a format without one has no decimals.
    static int calcNachkommastellen(const EuroType& value, const QString& format);
    void Set(double euros) { *this = fromDouble(euros); }

    EuroType operator+(const EuroType& o) const;
    EuroType operator-(const EuroType& o) const;
    EuroType operator-() const;
    EuroType operator*(double f) const;
    EuroType& operator+=(const EuroType& o);
    EuroType& operator-=(const EuroType& o);
    bool operator==(const EuroType& o) const { return m_null == o.m_null && m_cents == o.m_cents; }
    bool operator!=(const EuroType& o) const { return !(*this == o); }
    bool operator<(const EuroType& o) const { return m_cents < o.m_cents; }
    bool operator>(const EuroType& o) const { return m_cents > o.m_cents; }
    bool operator<=(const EuroType& o) const { return m_cents <= o.m_cents; }
    bool operator>=(const EuroType& o) const { return m_cents >= o.m_cents; }

private:
    qint64 m_cents = 0;
    bool m_null = false;
};

Q_DECLARE_METATYPE(EuroType)
