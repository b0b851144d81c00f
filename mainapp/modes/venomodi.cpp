/*
 * Puts the program into one of its modes and sets up what an edition offers. Control enters at
 * initProgramMode, which runs the setter of the requested restart mode or, if that mode has none,
 * setupAvailableModes. The latter fills the list of available modes, the names, the database slots
 * and the help files, and then calls a setter itself. Each mode setter begins with setModeDefaults
 * and then overwrites what differs for its mode. The results are kept in GlobalInst, QOR::Project
 * and the date and dialog classes, so the order of the calls decides which value stays.
 */
#include "mainapp/modes/venomodi.h"
#include "kcore20/text/datehelper.h"
#include "kcore20/globalinst.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/options/venoini.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/dataview/rsdialogfactory.h"
#include "kgui20/help/venohelp.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include <QStringList>

namespace VenoModi {

namespace {

using namespace ProgramMode;

GlobalInst* g() { return QOR::global::GetGlobal(); }

// Slot table of the edition set-up; an empty row clears the slot. Ends with a null pair.
const char* const kDatabaseSlots[][2] = {
    {"main20.mdb", "Tellumar"},          // 0
    {"interv.mdb", "interv"},            // 1
    {"", ""},                            // 2
    {"tooltips.mdb", "tooltips"},        // 3
    {"plzortbl.mdb", "Splzortbl"},       // 4
    {"kont20db.mdb", "Kontodb"},         // 5
    {"", ""},                            // 6
    {"finanamt.mdb", "Finanzamt"},       // 7
    {"main20.mdb", "Tellumar"},          // 8
    {"formular.mdb", "Formular"},        // 9
    {"anlagen.mdb", "Anlagen"},          // 10
    {"", ""},                            // 11
    {"mand20.mdb", "mandverw"},          // 12
    {"bfh.mdb", "Tellu20bfh"},           // 13
    {"", ""},                            // 14
    {"", ""},                            // 15
    {"kont19db.mdb", "Konto19"},         // 16
    {"", ""},                            // 17
    {"agent.mdb", "agent"},              // 18
    {"beleg20.mdb", "beleg"},            // 19
    {"bescheid.mdb", "Bescheid"},        // 20
    {"datenuebernahme.mdb", "Datenuebernahme"}, // 21
    {"kontenplaene.mdb", "Kontenplaene"}, // 22
    {"", ""},                            // 23
    {"", ""},                            // 24
    {"fabu20.mdb", "fahrtenbuch"},       // 25
    {nullptr, nullptr},
};

// Copies the year held by GlobalInst into both date classes. It has to follow setVezavejahr(), or
// the two would keep the previous year as their default.
void setDefaultYears()
{
    const int year = g()->getVezavejahr_4(0);
    DateHelper::setDefaultYear(year);
    QOR::DateFunctions::setDefaultYear(year);
}

void setTaxYear(int year)
{
    g()->setVezavejahr(year);
    setDefaultYears();
}

void makeCurrent(const QString& name, PROGRAM_MODE mode)
{
    g()->setProgModeName(name);
    QOR::Project::setCurrentModi(mode);
}

// Reads a dynamic property of the main window. With no window yet, or with the property never set,
// the answer is false.
bool mainWidgetInUxbMode()
{
    rsCommonMainWindow* w = rs_getCommonMainWindow();
    return w && w->property("uxbmode").toInt() != 0;
}

void mainSlotAgain() { g()->setDbSlot(0, QStringLiteral("main20.mdb"), QStringLiteral("Tellumar")); }

// Program type 17: the modes follow the edition's sub-code.
void addModesBySubcode(const QString& sub, PROGRAM_MODE fromTaxMode)
{
    auto in = [&sub](std::initializer_list<const char*> codes) {
        for (const char* c : codes)
            if (sub == QLatin1String(c))
                return true;
        return false;
    };
    // With FREIBETRAG as the tax mode these two sub-codes offer that single mode, so the return
    // skips the whole list below.
    if (in({"VELMO", "KEP"}) && fromTaxMode == FREIBETRAG) {
        QOR::Project::addAvailableModi(FREIBETRAG);
        return;
    }
    // Every sub-code that gets this far has EST, even one not named below. "MOLV", for example,
    // ends up with EST, PROGNOSE, GEF_ONLY, FAHRTENBUCH, BRUTTONETTO and FREIBETRAG, plus
    // VEZAVEPLANUNG in a test run.
    QOR::Project::addAvailableModi(EST);
    if (in({"VELMO", "KEP", "MOLV", "FEXA", "DISCOUNTER", "VERLAG"})) {
        QOR::Project::addAvailableModi(PROGNOSE);
        QOR::Project::addAvailableModi(GEF_ONLY);
    }
    if (in({"VELMO", "KEP", "FEXA"}))
        QOR::Project::addAvailableModi(UST);
    if (in({"VELMO", "KEP", "MOLV"}))
        QOR::Project::addAvailableModi(FAHRTENBUCH);
    if (in({"VELMO", "KEP", "FEXA"})) {
        QOR::Project::addAvailableModi(GST);
        QOR::Project::addAvailableModi(USTVA);
    }
    if (in({"VELMO", "KEP"}))
        QOR::Project::addAvailableModi(EUE);
    if (rs_isAnyTest())
        QOR::Project::addAvailableModi(VEZAVEPLANUNG);
    if (in({"VELMO", "KEP", "MOLV", "FEXA"}))
        QOR::Project::addAvailableModi(BRUTTONETTO);
    if (in({"VELMO", "KEP", "MOLV", "FEXA", "DISCOUNTER", "VERLAG"}))
        QOR::Project::addAvailableModi(FREIBETRAG);
}

// Only adds to the list, so the caller must clear it first. A type without a case, such as 5, adds
// nothing.
void addModesByProgramType(int type, const QString& sub, PROGRAM_MODE fromTaxMode)
{
    auto add = [](std::initializer_list<PROGRAM_MODE> modes) {
        for (PROGRAM_MODE m : modes)
            QOR::Project::addAvailableModi(m);
    };
    switch (type) {
    case 1: add({FAHRTENBUCH}); break;
    case 2:
        add({EST, PROGNOSE, GEF_ONLY, UST, FAHRTENBUCH, GST, USTVA, EUE});
        if (rs_isAnyTest())
            add({VEZAVEPLANUNG});
        add({BRUTTONETTO, ZUZAHLUNG, MINIJOB, FREIBETRAG});
        break;
    case 3: add({FREIBETRAG}); break;
    case 4: add({VEZAVE}); break;
    case 6: add({EUE, UST, GST, FAHRTENBUCH, USTVA}); break;
    case 17: addModesBySubcode(sub, fromTaxMode); break;
    case 18: add({EUE}); break;
    default: break;
    }
}

} // namespace

// Common base of the mode setters. It has to be their first step, since it resets the year, the
// allowance kind and the status bar setting, and would undo anything set before it.
void setModeDefaults()
{
    g()->setVezavejahr(2019);
    setDefaultYears();
    g()->SetWelcherFreibetrag(-1);
    rsDialogFactory::setDlgFrameWithStatusbar(true);
}

void setModeEinkommenvezave()
{
    setModeDefaults();
    if (g()->isVELMOVersion())
        g()->setUnternehmerVersion(true);
    makeCurrent(QStringLiteral("Einkommensteuererklärung %1").arg(2019), EST);
    // Runs after the VELMO test and may widen its result from one flag to both. The flags are only
    // ever switched on here, so a later change of mode through these setters leaves them set.
    if (mainWidgetInUxbMode() || QOR::global::rs_isBusinessversion()) {
        g()->setUnternehmerVersion(true);
        g()->setBusinessVersion(true);
    }
}

void setModeFreibetrag()
{
    setModeDefaults();
    makeCurrent(QStringLiteral("Lohnsteuer-Ermäßigung %1").arg(2020), FREIBETRAG);
    g()->SetWelcherFreibetrag(0);
    // Moves the year from the 2019 of the defaults to 2020 and passes it on to the date classes,
    // which a bare setVezavejahr() would not do.
    setTaxYear(2020);
}

void setModeVezave()
{
    setModeDefaults();
    makeCurrent(QStringLiteral("Steuer %1").arg(2020), VEZAVE);
    // Replaces the EST help files that setupAvailableModes has put in place just before; no other
    // setter changes them.
    setHelpFiles(VEZAVE);
}

void setModeFeststellung()
{
    setModeDefaults();
    makeCurrent(QStringLiteral("Feststellungserklärung"), GEF_ONLY);
    g()->SetWelcherFreibetrag(2);
}

void setModeUmsatzvezave()
{
    setModeDefaults();
    makeCurrent(QStringLiteral("Umsatzsteuererklärung"), UST);
    setTaxYear(2019);
}

void setModeGewerbevezave()
{
    setModeDefaults();
    makeCurrent(QStringLiteral("Gewerbesteuererklärung"), GST);
    g()->setVezavejahr(2019);
    DateHelper::setDefaultYear(g()->getVezavejahr_4(0));
}

void setModeEur()
{
    setModeDefaults();
    makeCurrent(g()->isVELMOVersion() ? QStringLiteral("Gewinnermittlung") : QStringLiteral("Einnahmen-Überschuss-Rechnung"),
                EUE);
    setTaxYear(2020);
    // Must come after setModeDefaults, which turns the status bar on.
    rsDialogFactory::setDlgFrameWithStatusbar(false);
}

void setModeMandanten()
{
    setModeDefaults();
    makeCurrent(QStringLiteral("Mandantenverwaltung"), MANDANTEN);
}

void setModeBruttoNetto()
{
    setModeDefaults();
    makeCurrent(g()->isVELMOVersion() ? QStringLiteral("Brutto-Netto Rechner") : QStringLiteral("Gehaltsrechner"),
                BRUTTONETTO);
}

void setModePrognose()
{
    setModeDefaults();
    const QString name = g()->isVELMOVersion() ? QStringLiteral("Steuervorschau %1") : QStringLiteral("Einkommensteuer-Prognose %1");
    makeCurrent(name.arg(2020), PROGNOSE);
    setTaxYear(2020);
}

void setModeUstVA()
{
    setModeDefaults();
    makeCurrent(QStringLiteral("Umsatzsteuer-Voranmeldung und weitere Anmeldungen"), USTVA);
    setTaxYear(2020);
}

// Serves two modes that differ only in their name. runModeSetter passes just these two, so the
// assertion is reached only by a direct call with another mode.
void setModeZusatzmodul(PROGRAM_MODE mode)
{
    setModeDefaults();
    if (mode == ZUZAHLUNG)
        g()->setProgModeName(QStringLiteral("Zuzahlungsbefreiung Krankenkasse"));
    else if (mode == MINIJOB)
        g()->setProgModeName(QStringLiteral("Minijobs im Privathaushalt"));
    else
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("nicht unterstützes Zusatzmodul"));
    QOR::Project::setCurrentModi(mode);
    setTaxYear(2020);
}

void setModeFahrtenbuch()
{
    setModeDefaults();
    // The flags belong to the stand-alone program. When this mode is opened inside a larger
    // edition they stay as they were.
    if (QOR::global::programIsFahrtenbuch()) {
        g()->setFahrtenbuchVersion(true);
        g()->setUnternehmerVersion(true);
    }
    makeCurrent(QStringLiteral("Fahrtenbuch"), FAHRTENBUCH);
    setTaxYear(2020);
    rsDialogFactory::setDlgFrameWithStatusbar(false);
}

// Has to list exactly the modes that runModeSetter handles. A mode named here without a case there
// would make setupAvailableModes and initProgramMode call each other without end.
bool hasModeSetter(PROGRAM_MODE mode)
{
    switch (mode) {
    case EST: case FREIBETRAG: case VEZAVE: case GEF_ONLY: case UST: case GST: case EUE: case MANDANTEN:
    case BRUTTONETTO: case PROGNOSE: case USTVA: case ZUZAHLUNG: case MINIJOB: case FAHRTENBUCH:
        return true;
    default:
        return false;
    }
}

// The result steers initProgramMode: false means that no setter ran and nothing was changed, so
// the edition set-up takes over.
bool runModeSetter(PROGRAM_MODE mode)
{
    switch (mode) {
    case EST: setModeEinkommenvezave(); return true;
    case FREIBETRAG: setModeFreibetrag(); return true;
    case VEZAVE: setModeVezave(); return true;
    case GEF_ONLY: setModeFeststellung(); return true;
    case UST: setModeUmsatzvezave(); return true;
    case GST: setModeGewerbevezave(); return true;
    case EUE: setModeEur(); return true;
    case MANDANTEN: setModeMandanten(); return true;
    case BRUTTONETTO: setModeBruttoNetto(); return true;
    case PROGNOSE: setModePrognose(); return true;
    case USTVA: setModeUstVA(); return true;
    case ZUZAHLUNG: case MINIJOB: setModeZusatzmodul(mode); return true;
    case FAHRTENBUCH: setModeFahrtenbuch(); return true;
    default: return false;
    }
}

void setHelpFiles(PROGRAM_MODE mode)
{
    g()->Setfachhilf_hlp(QOR::VenoHelp::getHelpFileName(1605, mode));
    g()->Setveno_hlp(QOR::VenoHelp::getHelpFileName(1604, mode));
}

// The row index is the slot number, so a row inserted in the middle of the table would move all
// later databases to other slots. Empty rows are written too, which clears their slots; the null
// pair after row 25 ends the loop.
void writeDatabaseSlots()
{
    for (int slot = 0; kDatabaseSlots[slot][0] != nullptr; ++slot)
        g()->setDbSlot(slot, QString::fromUtf8(kDatabaseSlots[slot][0]), QString::fromUtf8(kDatabaseSlots[slot][1]));
}

void initProgramMode()
{
    QOR::Project::setPreliminaryModi(PROGNOSE);
    const PROGRAM_MODE restart = g()->getRestartModi();
    if (!runModeSetter(restart))
        setupAvailableModes();
    // A restart request counts once. If it stayed, the next call would start the same mode again.
    g()->setRestartModi(0);
}

void setupAvailableModes()
{
    // Clears the list, because the calls that follow only add modes to it.
    QOR::Project::setAvailableModi(0);
    const TellumarParameter* params = rs_getConstTellumarParameterPtr();
    // Without parameters the set-up ends here: the list stays empty, and neither slots nor a start
    // mode are set.
    if (!params) {
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("paramptr"));
        return;
    }
    const QString sub = params->get_subcode();
    const PROGRAM_MODE fromTaxMode = params->getProgramModeFromTaxMode();
    addModesByProgramType(params->getProgramType(), sub, fromTaxMode);

    // Fills only what is still empty, so a program name or INI section set earlier is kept. The
    // section with the previous year's name is set only along with the current one.
    if (g()->getProgramName().isEmpty() || VenoIni::getDefaultMainSection().isEmpty()) {
        const QString withYear = QOR::global::getProgramNameWithYear();
        if (g()->getProgramName().isEmpty())
            g()->setProgramName(withYear);
        if (VenoIni::getDefaultMainSection().isEmpty()) {
            VenoIni::setDefaultMainSection(withYear, false);
            VenoIni::setDefaultMainSection(QOR::global::getProgramNameWithPrevYear(), true);
        }
    }

    writeDatabaseSlots();
    setHelpFiles(EST);

    // The setters run last, so their year, name and help files prevail over what was written
    // above. A program without a case gets the bare defaults and no current mode.
    switch (QOR::global::program_is()) {
    case 1:
        mainSlotAgain();
        setModeFahrtenbuch();
        break;
    case 2: setModeEinkommenvezave(); break;
    case 3: setModeFreibetrag(); break;
    case 4: setModeVezave(); break;
    case 6:
    case 18:
        mainSlotAgain();
        setModeEur();
        break;
    case 17: {
        VenoIni::setApplicationName(QStringLiteral("VELMO").toLower());
        // Runs even if another mode is started below, so the flags it sets remain while the later
        // setter replaces the name, the current mode and the year.
        setModeEinkommenvezave();
        const PROGRAM_MODE mode = params->getProgramModeFromTaxMode();
        // Only a mode with a setter is started through the restart path: any other value would
        // bring the edition set-up back here and recurse without end.
        if (g()->isVELMOVersion() && mode != ALL_FILES && hasModeSetter(mode)) {
            QOR::Project::setCurrentModi(mode);
            // initProgramMode sets the restart mode to 0 at its end, hence the saved value. With
            // GST as the mode, the inner call runs setModeGewerbevezave and clears the request,
            // and then the former value is put back.
            const PROGRAM_MODE remembered = g()->getRestartModi();
            g()->setRestartModi(mode);
            initProgramMode();
            g()->setRestartModi(remembered);
        }
        break;
    }
    default: setModeDefaults(); break;
    }
}

} // namespace VenoModi
