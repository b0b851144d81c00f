#pragma once
#include "kcore20/data/eurotype.h"

// Vehicles of the logbook and travel-expense pages.
class CFzgVerwaltung
{
public:
    enum FahrzeugTyp { Pkw = 1, Motorrad = 2, Fahrrad = 3 };
    enum PauschalTyp { Dienstreise = 1, Entfernung = 2 };
    // Flat rate per kilometre of the tax year 2020: business trips by car 0,30, by motorcycle
    // 0,20; the commuting allowance per kilometre of distance 0,30 whatever the vehicle. A
    // vehicle or kind without a flat rate gives 0,00.
    static EuroType getKmPauschale(int fahrzeugTyp, int pauschalTyp);
};
