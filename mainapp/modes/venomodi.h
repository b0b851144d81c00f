#pragma once
#include "kcore20/program/project.h"

// Editions and program modes: the start mode, the modes an edition offers, the mode setters
// and the database slot table the edition set-up writes.
namespace VenoModi {

// Start-up hook (and re-entry after a mode change): preliminary mode, restart mode or edition.
void initProgramMode();
// Available modes by program type and sub-code, program name, INI sections, slots, start mode.
void setupAvailableModes();
// Tax year 2019, default years, no allowance kind, dialog frames with status bar.
void setModeDefaults();
// Runs the setter of mode; false when the mode has none (nothing is changed then).
bool runModeSetter(PROGRAM_MODE mode);
bool hasModeSetter(PROGRAM_MODE mode);
void setHelpFiles(PROGRAM_MODE mode);
// Writes the database slot table (slots 0-25).
void writeDatabaseSlots();

void setModeEinkommenvezave();
void setModeFreibetrag();
void setModeVezave();
void setModeFeststellung();
void setModeUmsatzvezave();
void setModeGewerbevezave();
void setModeEur();
void setModeMandanten();
void setModeBruttoNetto();
void setModePrognose();
void setModeUstVA();
// The two add-on modules 0x80000 and 0x100000.
void setModeZusatzmodul(PROGRAM_MODE mode);
void setModeFahrtenbuch();

} // namespace VenoModi
