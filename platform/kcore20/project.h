#pragma once
#include <QVector>

namespace QOR {

// Program modes (bit flags) of the run: the current one and the set the edition offers.
class Project
{
public:
    static constexpr unsigned long EST_MODUL = 0x10035;

    static unsigned long getCurrentModi();
    static void setCurrentModi(unsigned long mode);
    // True when the current mode has any bit of mask.
    static bool isModiActive(unsigned long mask);
    static unsigned long getAvailableModi();
    static void setAvailableModi(unsigned long modes);
    static void addAvailableModi(unsigned long mode);   // appended in the edition's order
    static QVector<unsigned long> getAvailableModiList();
    static bool isModiAvailable(unsigned long mode);
    static unsigned long getPreliminaryModi();
    static void setPreliminaryModi(unsigned long mode);
};

} // namespace QOR
