#include "kcore20/data/datentyp.h"
#include <cmath>

DatenTyp::DatenTyp(const QString& text) : m_typ(Text), m_text(text) {}
DatenTyp::DatenTyp(const char* text) : m_typ(Text), m_text(QString::fromUtf8(text)) {}
DatenTyp::DatenTyp(double number) : m_typ(Zahl), m_number(number), m_hasNumber(std::isfinite(number)) {}
DatenTyp::DatenTyp(int number) : DatenTyp(static_cast<double>(number)) {}
DatenTyp::DatenTyp(const EuroType& money) : m_typ(Euro), m_euro(money) {}
DatenTyp::DatenTyp(const zDate& date) : m_typ(Datum), m_date(date) {}

DatenTyp DatenTyp::fromBool(bool on)
{
    DatenTyp d;
    d.m_typ = Bool;
    d.m_bool = on;
    return d;
}

DatenTyp DatenTyp::fromTable(std::shared_ptr<TabListeSum> table)
{
    DatenTyp d;
    d.m_typ = Tabelle;
    d.m_table = std::move(table);
    return d;
}

DatenTyp DatenTyp::empty(Typ typ)
{
    DatenTyp d;
    d.m_typ = typ;
    return d;
}

bool DatenTyp::isEmpty() const
{
    switch (m_typ) {
    case Leer: return true;
    case Text: return m_text.isEmpty();
    case Zahl: return !m_hasNumber;
    case Euro: return m_euro.isNull();
    case Datum: return m_date.isBad();
    case Bool: return !m_bool;
    case Tabelle: return !m_table;
    }
    return true;
}

namespace {
QString germanNumber(double v)
{
    QString s = QString::number(v, 'g', 15);
    if (s.contains('e'))
        s = QString::number(v, 'f', 6);
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    return s.replace('.', ',');
}

bool parseGermanNumber(const QString& text, double& out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    if (t.contains(',')) {
        t.remove('.');
        t.replace(',', '.');
    }
    out = t.toDouble(&ok);
    return ok && std::isfinite(out);
}
} // namespace

QString DatenTyp::getText() const
{
    switch (m_typ) {
    case Leer: return QString();
    case Text: return m_text;
    case Zahl: return m_hasNumber ? germanNumber(m_number) : QString();
    case Euro: return m_euro.getText();
    case Datum: return m_date.toString();
    case Bool: return m_bool ? QStringLiteral("1") : QStringLiteral("0");
    }
    return QString();
}

double DatenTyp::toDouble() const
{
    switch (m_typ) {
    case Zahl: return m_hasNumber ? m_number : 0.0;
    case Euro: return m_euro.isNull() ? 0.0 : m_euro.toDouble();
    case Bool: return m_bool ? 1.0 : 0.0;
    case Text: {
        double v = 0;
        return parseGermanNumber(m_text, v) ? v : 0.0;
    }
    default: return 0.0;
    }
}

EuroType DatenTyp::toEuro() const
{
    switch (m_typ) {
    case Euro: return m_euro;
    case Zahl: return m_hasNumber ? EuroType::fromDouble(m_number) : EuroType::null();
    case Text: return EuroType::fromString(m_text);
    default: return EuroType::null();
    }
}

zDate DatenTyp::toDate() const
{
    if (m_typ == Datum)
        return m_date;
    if (m_typ == Text)
        return zDate::fromString(m_text);
    return zDate::badDate();
}

bool DatenTyp::toBool() const
{
    switch (m_typ) {
    case Bool: return m_bool;
    case Zahl: return m_hasNumber && m_number != 0;
    case Euro: return !m_euro.isNull() && m_euro.getCent() != 0;
    case Text: {
        const QString t = m_text.trimmed().toLower();
        return !t.isEmpty() && t != QLatin1String("0") && t != QLatin1String("nein") && t != QLatin1String("false");
    }
    default: return false;
    }
}

DatenTyp DatenTyp::convertedTo(Typ typ) const
{
    if (typ == m_typ || typ == Leer)
        return *this;
    if (m_typ == Leer)
        return empty(typ);
    switch (typ) {
    case Text: return DatenTyp(getText());
    case Zahl: {
        if (isEmpty())
            return empty(Zahl);
        if (m_typ == Text) {
            double v = 0;
            return parseGermanNumber(m_text, v) ? DatenTyp(v) : empty(Zahl);
        }
        return DatenTyp(toDouble());
    }
    case Euro: return DatenTyp(toEuro());
    case Datum: return DatenTyp(toDate());
    case Bool: return fromBool(toBool());
    default: return *this;
    }
}

QString DatenTyp::toStorage() const
{
    switch (m_typ) {
    case Leer: return QString();
    case Text: return m_text;
    case Zahl: return m_hasNumber ? QString::number(m_number, 'g', 17) : QString();
    case Euro: return m_euro.isNull() ? QString() : QString::number(m_euro.getCent());
    case Datum: return m_date.isBad() ? QString() : m_date.toIsoString();
    case Bool: return m_bool ? QStringLiteral("1") : QStringLiteral("0");
    }
    return QString();
}

DatenTyp DatenTyp::fromStorage(Typ typ, const QString& s, bool* valid)
{
    bool ok = s.isEmpty();
    DatenTyp out;
    switch (typ) {
    case Leer: ok = s.isEmpty(); break;
    case Text: ok = true; out = DatenTyp(s); break;
    case Zahl: {
        const double v = s.toDouble(&ok);
        out = ok ? DatenTyp(v) : empty(Zahl);
        ok = ok || s.isEmpty();
        break;
    }
    case Euro: {
        const qint64 c = s.toLongLong(&ok);
        out = ok ? DatenTyp(EuroType::fromCent(c)) : DatenTyp(EuroType::null());
        ok = ok || s.isEmpty();
        break;
    }
    case Datum: {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        out = DatenTyp(zDate(d));
        ok = s.isEmpty() || d.isValid();
        break;
    }
    case Bool:
        out = fromBool(s == QLatin1String("1"));
        ok = s == QLatin1String("1") || s == QLatin1String("0");
        break;
    default: ok = false; break;
    }
    if (valid)
        *valid = ok;
    return out;
}

bool DatenTyp::operator==(const DatenTyp& o) const
{
    if (m_typ != o.m_typ)
        return false;
    switch (m_typ) {
    case Leer: return true;
    case Text: return m_text == o.m_text;
    case Zahl: return m_hasNumber == o.m_hasNumber && (!m_hasNumber || m_number == o.m_number);
    case Euro: return m_euro == o.m_euro;
    case Datum: return m_date == o.m_date;
    case Bool: return m_bool == o.m_bool;
    case Tabelle: return m_table == o.m_table;
    }
    return false;
}
