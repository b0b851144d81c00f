#include "kcore20/data/cfzgverwaltung.h"

EuroType CFzgVerwaltung::getKmPauschale(int fahrzeugTyp, int pauschalTyp)
{
    if (pauschalTyp == Entfernung && fahrzeugTyp >= Pkw && fahrzeugTyp <= Fahrrad)
        return EuroType::fromCent(30);
    if (pauschalTyp == Dienstreise && fahrzeugTyp == Pkw)
        return EuroType::fromCent(30);
    if (pauschalTyp == Dienstreise && fahrzeugTyp == Motorrad)
        return EuroType::fromCent(20);
    return EuroType::fromCent(0);
}
