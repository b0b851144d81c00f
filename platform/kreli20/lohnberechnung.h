#pragma once

namespace QOR {

// Wage tax for a gross pay. The inputs are recorded as given; the amount is the 2020 income-tax
// tariff on the pay of a whole year, shared out over the pay periods of the year (pay period
// 1 year, 2 month, 3 week, 4 day). Nothing else of the wage-tax programme is computed.
class Lohnberechnung
{
public:
    void setBrutto(double brutto) { m_brutto = brutto; }
    void setVezaveklasse(int klasse) { m_klasse = klasse; }
    void setJahr(int jahr) { m_jahr = jahr; }
    void setLohnzahlungszeitraum(int zeitraum) { m_zeitraum = zeitraum; }
    void setPVKinderErzogen(bool on) { m_kinderErzogen = on; }
    void setKVKAKG(bool on) { m_kvkakg = on; }
    void setKVTyp(int typ) { m_kvTyp = typ; }
    void setPVTyp(int typ) { m_pvTyp = typ; }
    void setRVTyp(int typ) { m_rvTyp = typ; }
    void setAVTyp(int typ) { m_avTyp = typ; }

    double getBrutto() const { return m_brutto; }
    int getVezaveklasse() const { return m_klasse; }
    int getJahr() const { return m_jahr; }
    int getLohnzahlungszeitraum() const { return m_zeitraum; }
    bool getPVKinderErzogen() const { return m_kinderErzogen; }
    bool getKVKAKG() const { return m_kvkakg; }
    int getKVTyp() const { return m_kvTyp; }
    int getPVTyp() const { return m_pvTyp; }
    int getRVTyp() const { return m_rvTyp; }
    int getAVTyp() const { return m_avTyp; }

    void rechnung();
    // Wage tax of one pay period, in euro.
    double getLohnvezaveLaufend() const { return m_laufend; }

private:
    double m_brutto = 0;
    int m_klasse = 1;
    int m_jahr = 2020;
    int m_zeitraum = 1;
    bool m_kinderErzogen = false;
    bool m_kvkakg = false;
    int m_kvTyp = 0;
    int m_pvTyp = 0;
    int m_rvTyp = 0;
    int m_avTyp = 0;
    double m_laufend = 0;
};

} // namespace QOR
