#pragma once
#include <QVector>
#include <functional>

// Program modes: one bit each. Values are combined into masks, so this is a plain word.
typedef unsigned long PROGRAM_MODE;
namespace ProgramMode {
constexpr PROGRAM_MODE EST = 0x1;
constexpr PROGRAM_MODE FREIBETRAG = 0x2;
constexpr PROGRAM_MODE VEZAVE = 0x4;
constexpr PROGRAM_MODE GEF_ONLY = 0x8;
constexpr PROGRAM_MODE UST = 0x80;
constexpr PROGRAM_MODE GST = 0x100;
constexpr PROGRAM_MODE EUE = 0x200;
constexpr PROGRAM_MODE VEZAVEPLANUNG = 0x400;
constexpr PROGRAM_MODE MANDANTEN = 0x2000;
constexpr PROGRAM_MODE BRUTTONETTO = 0x4000;
constexpr PROGRAM_MODE PROGNOSE = 0x10000;
constexpr PROGRAM_MODE USTVA = 0x20000;
constexpr PROGRAM_MODE ZUZAHLUNG = 0x80000;
constexpr PROGRAM_MODE MINIJOB = 0x100000;
constexpr PROGRAM_MODE MANDVERW = 0x2000000;
constexpr PROGRAM_MODE FAHRTENBUCH = 0x4000000;
constexpr PROGRAM_MODE ALL_FILES = 0x80000000;
} // namespace ProgramMode

namespace QOR {

// Program modes (bit flags) of the run: the current one and the set the edition offers.
class Project
{
public:
    static constexpr unsigned long EST_MODUL = 0x10035;

    static unsigned long getCurrentModi();
    static void setCurrentModi(unsigned long mode);
    // Called after the current mode changed to another value (the command bars follow it).
    static void setCurrentModiObserver(std::function<void()> observer);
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
