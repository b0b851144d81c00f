#include "variable.h"

bool Variable::setValue(const DatenTyp& v)
{
    const DatenTyp nv = m_declared == DatenTyp::Leer ? v : v.convertedTo(m_declared);
    if (nv == m_value)
        return false;
    m_value = nv;
    return true;
}

int Variable::getTyp() const
{
    switch (m_value.typ() == DatenTyp::Leer ? m_declared : m_value.typ()) {
    case DatenTyp::Datum: return 'D';
    case DatenTyp::Text: return 'S';
    case DatenTyp::Zahl: return 'N';
    case DatenTyp::Euro: return 'E';
    case DatenTyp::Bool: return 'B';
    default: return 'G';
    }
}

bool Variable::isArithmetisch() const
{
    const int t = getTyp();
    return t == 'N' || t == 'E' || t == 'B';
}

double Variable::toDouble(int) const { return m_value.toDouble(); }

QString Variable::toQString(int, const QString& format) const
{
    if (getTyp() == 'D') {
        const zDate d = m_value.toDate();
        return d.isBad() ? QString() : d.toQDate().toString(format.isEmpty() ? QStringLiteral("dd.MM.yyyy") : format);
    }
    return m_value.getText();
}
