#include "kcore20/data/variable.h"

bool Variable::setValue(const DatenTyp& v)
{
    // A value of the declared type needs no converted copy (the computation writes its sheet this way).
    if (m_declared == DatenTyp::Leer || v.typ() == m_declared)
        return assign(v);
    return assign(v.convertedTo(m_declared));
}

bool Variable::assign(const DatenTyp& v)
{
    if (v == value())
        return false;
    m_value = v;
    if (m_ref)
        writeRef(v);
    return true;
}

void Variable::unbind()
{
    if (m_ref)
        readRef();
    m_ref = nullptr;
    m_refKind = RefNone;
}

void Variable::readRef() const
{
    switch (m_refKind) {
    case RefBool: m_value = DatenTyp::fromBool(*static_cast<const bool*>(m_ref)); break;
    case RefInt: m_value = DatenTyp(*static_cast<const int*>(m_ref)); break;
    case RefText: m_value = DatenTyp(*static_cast<const QString*>(m_ref)); break;
    case RefDate: m_value = DatenTyp(*static_cast<const zDate*>(m_ref)); break;
    case RefNone: break;
    }
}

void Variable::writeRef(const DatenTyp& v)
{
    switch (m_refKind) {
    case RefBool: *static_cast<bool*>(m_ref) = v.toBool(); break;
    case RefInt: *static_cast<int*>(m_ref) = v.toInt(); break;
    case RefText: *static_cast<QString*>(m_ref) = v.toQString(); break;
    case RefDate: *static_cast<zDate*>(m_ref) = v.toDate(); break;
    case RefNone: break;
    }
}

int Variable::getTyp() const
{
    switch (value().typ() == DatenTyp::Leer ? m_declared : value().typ()) {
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

double Variable::toDouble(int) const { return value().toDouble(); }

QString Variable::toQString(int, const QString& format) const
{
    if (getTyp() == 'D') {
        const zDate d = value().toDate();
        return d.isBad() ? QString() : d.toQDate().toString(format.isEmpty() ? QStringLiteral("dd.MM.yyyy") : format);
    }
    return value().getText();
}
