#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

// Edition parameters parsed from the command line. A switch is written "/NAME", "-NAME" or
// "--NAME", optionally with "=value" or ":value"; names are case-insensitive. Anything else
// (Qt's own arguments, file names) is kept as a plain argument.
class TellumarParameter
{
public:
    TellumarParameter() = default;
    explicit TellumarParameter(const QStringList& arguments);
    virtual ~TellumarParameter() = default;

    bool has(const QString& switchName) const;
    QString value(const QString& switchName) const;
    QStringList plainArguments() const { return m_plain; }

    // Program type 1-18 of the edition.
    virtual int getProgramType() const { return m_programType; }
    QString get_subcode() const { return m_subcode; }
    unsigned long getProgramModeFromTaxMode() const { return m_modeFromTaxMode; }
    bool isTestMode() const { return has(QStringLiteral("TEST")); }

    // Test mode, from the command line (README, "Testmodus"):
    //   -TEST[=<Testname>]   test mode; the name defaults to "TEST"
    //   -SUBMODE=<Text>      the sub-mode: sub-tests and verify items separated by "."
    //   -IOTEST              input/output test: every listed case file is loaded and tested
    //   -TESTDATAROOTDIR=<Ordner>  relative case files are found below this folder
    //   -LOG=<Datei>         the log of the run goes into this file
    //   -CONVERT[=ALL]       case files are converted (ALL: every case file of the list is saved)
    //   -EXPORT=<Art[,Pfad]>, -RESTORE, -AUTOSTART
    // Case files are the plain arguments, in order.
    QString getTestMode() const;
    // The test mode runs and its name (up to the first ".") is name.
    bool isTestMode(const QString& name) const;
    QString getTestSubMode() const { return value(QStringLiteral("SUBMODE")); }
    QString getTestDataRootDir() const { return value(QStringLiteral("TESTDATAROOTDIR")); }
    QStringList getProjectList() const;
    // Null when the switch is absent; the switch's value (possibly empty) otherwise.
    QString autostart() const;
    int isIOConvert() const { return has(QStringLiteral("CONVERT")) ? 1 : 0; }
    int convertAllProjects() const
    {
        return value(QStringLiteral("CONVERT")).compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    }
    bool isIOTestRun() const { return has(QStringLiteral("IOTEST")); }
    QString getLogFile() const { return value(QStringLiteral("LOG")); }
    bool existOption(const QString& name) const { return has(name); }
    QString getOption(const QString& name) const { return value(name); }
    // The arguments of the run after the program's name, as given.
    QString getCommandLine() const { return m_arguments.join(QLatin1Char(' ')); }
    // The EÜR program of that year, or this program's version of that year, is installed: the
    // setting "EUR<year>" or "Tellumar<year>" of section "Programme" names an executable file,
    // whose path goes to path.
    static bool isEURInstalled(int year, QString& path);
    static bool isProgramInstalled(int year, QString& path);
    bool isClientMode() const { return isMVMode() != 0; }
    // Client-management mode: the "/CLIENT" switch, or the value the client-management program set.
    int isMVMode() const { return m_mvModeSet ? m_mvMode : (has(QStringLiteral("CLIENT")) ? 1 : 0); }
    void setMVMode(int mode)
    {
        m_mvMode = mode;
        m_mvModeSet = true;
    }
    QString startMode() const { return value(QStringLiteral("AUTOSTART")); }
    QString getStartModus() const { return startMode(); }
    static TellumarParameter* getInstanz();

    void setProgramType(int type) { m_programType = type; }
    void setSubcode(const QString& code) { m_subcode = code; }
    void setProgramModeFromTaxMode(unsigned long mode) { m_modeFromTaxMode = mode; }
    // Data-exchange mode of the association UXB (not 0: on).
    int isUXBMode() const { return m_uxbMode; }
    void setUXBMode(int on) { m_uxbMode = on; }

private:
    QMap<QString, QString> m_switches;   // upper-case name -> value
    QStringList m_plain;
    QStringList m_arguments;
    int m_programType = 2;
    QString m_subcode;
    unsigned long m_modeFromTaxMode = 0;
    int m_uxbMode = 0;
    int m_mvMode = 0;
    bool m_mvModeSet = false;
};

const TellumarParameter* rs_getConstTellumarParameterPtr();
TellumarParameter* rs_getTellumarParameterPtr();
// Parses the arguments into the program's parameters (called once at start-up).
void rs_initTellumarParameter(const QStringList& arguments);

namespace QOR {
namespace global {
// Program type of the edition (1-18), as the start-mode choice asks it.
int program_is();
// The edition is the logbook program (program type 1).
bool programIsFahrtenbuch();
// The edition is the product family's sister edition (program id "*_BKVEZAVE"), whose income-tax
// mode is 4 in place of 1.
bool programIsBrokammVezave();
// The edition is a business version.
bool rs_isBusinessversion();
// The edition is the property-management program (none of the program types here).
bool programIsLarnovo();
// The program runs under Wine (WINELOADER or WINEPREFIX set; tests set it with setRunningOnWine).
bool qor_isRunningOnWine();
void setRunningOnWine(bool on);
} // namespace global
} // namespace QOR
