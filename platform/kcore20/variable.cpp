#include "variable.h"

bool Variable::setValue(const DatenTyp& v)
{
    const DatenTyp nv = m_declared == DatenTyp::Leer ? v : v.convertedTo(m_declared);
    if (nv == m_value)
        return false;
    m_value = nv;
    return true;
}
