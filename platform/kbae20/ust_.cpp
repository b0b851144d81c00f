#include "ust_.h"
#include <cmath>

namespace {
double amount(const DatenBase* e, const char* field)
{
    if (!e)
        return 0;
    const DatenTyp v = e->getValue(QLatin1String(field));
    return v.isEmpty() ? 0.0 : v.toDouble();
}
} // namespace

EuroType Ust_::getErgebnis() const
{
    return EuroType::fromDouble(amount(m_element, "ust_Umsatzsteuer") - amount(m_element, "ust_Vorsteuer"));
}

EuroType Gst_::getSaldo() const
{
    return EuroType::fromDouble(amount(m_element, "gst_Gewerbesteuer") - amount(m_element, "gst_Vorauszahlungen"));
}

EuroType Gst_::getAnzeigeBetrag() const { return EuroType::fromDouble(std::fabs(getSaldo().toDouble())); }
