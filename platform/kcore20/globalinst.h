#pragma once
#include "kcore20/program/fileversioninfo.h"
#include <QString>
#include <QVector>

// Program-wide state: edition, tax year, mode name, folders and the 30 database slots.
class GlobalInst
{
public:
    struct DbSlot
    {
        QString fileName;
        QString dataSourceName;
        QString dir;   // empty: the data folder
    };
    static constexpr int DbSlotCount = 30;

    GlobalInst();

    QString getProgramId() const { return m_programId; }     // edition id, e.g. "KQ_TELLUMAR"
    void setProgramId(const QString& id) { m_programId = id; }
    QString getProgramName() const { return m_programName; }
    void setProgramName(const QString& name) { m_programName = name; }
    // Second edition line: program ids matching "VQ*".
    bool isVELMOVersion() const;

    // The year the program belongs to (its own year, not the tax year of a mode).
    static constexpr int ProgramYear = 2020;

    int getVezavejahr() const { return m_taxYear; }
    void setVezavejahr(int year) { m_taxYear = year; }
    // Tax year plus offset, four digits.
    int getVezavejahr_4(int offset = 0) const { return m_taxYear + offset; }

    QString getProgModeName() const { return m_modeName; }
    void setProgModeName(const QString& name) { m_modeName = name; }
    unsigned long getRestartModi() const { return m_restartMode; }
    void setRestartModi(unsigned long mode) { m_restartMode = mode; }

    bool isBusinessVersion() const { return m_businessVersion; }
    void setBusinessVersion(bool on) { m_businessVersion = on; }
    bool isUnternehmerVersion() const { return m_unternehmerVersion; }
    void setUnternehmerVersion(bool on) { m_unternehmerVersion = on; }

    // Folder where case files are saved by default (created on demand).
    QString getSaveDir() const;
    // The program's own folder (where master copies such as the sample case lie).
    QString GethomeDir() const;
    void setSaveDir(const QString& dir) { m_saveDir = dir; }
    // Data takeover running: 0 none, 1 from a file, 2 from the program selection.
    int getDatenuebernahmeModus() const { return m_dueModus; }
    void setDatenuebernahmeModus(int mode) { m_dueModus = mode; }
    // Federal state of the program (1-16 in alphabetical order, 0 unknown), set from the case.
    int getBundesland() const { return m_bundesland; }
    // The federal state of a person of the active case (the spouse's with spouse), from the
    // person's data; the program's federal state when the person has none.
    int GetBundesland(bool spouse) const;
    void SetBundesland(int state) { m_bundesland = state; }

    DbSlot dbSlot(int slot) const;
    void setDbSlot(int slot, const QString& fileName, const QString& dataSourceName);
    // Single fields of a slot (0-29); other slot numbers are ignored / answer "".
    void SetDB_Dir(int slot, const QString& dir);
    void SetDB_Name(int slot, const QString& fileName);
    void SetDB_Odbc_Name(int slot, const QString& dataSourceName);
    QString GetDB_Dir(int slot) const { return dbSlot(slot).dir; }
    QString GetDB_Name(int slot) const { return dbSlot(slot).fileName; }
    QString GetDB_Odbc_Name(int slot) const { return dbSlot(slot).dataSourceName; }

    // Allowance kind of the wage-tax reduction (-1 none).
    int getWelcherFreibetrag() const { return m_welcherFreibetrag; }
    void SetWelcherFreibetrag(int kind) { m_welcherFreibetrag = kind; }
    // The area of the books the user works in (the EÜR areas of the edit menu).
    void SetAktuellerBereich(int area) { m_aktuellerBereich = area; }
    int GetAktuellerBereich() const { return m_aktuellerBereich; }
    bool isFahrtenbuchVersion() const { return m_fahrtenbuchVersion; }
    void setFahrtenbuchVersion(bool on) { m_fahrtenbuchVersion = on; }

    // Help files of the current mode: expert help and program help.
    QString getfachhilf_hlp() const { return m_fachhilfHlp; }
    void Setfachhilf_hlp(const QString& name) { m_fachhilfHlp = name; }
    QString getveno_hlp() const { return m_venoHlp; }
    void Setveno_hlp(const QString& name) { m_venoHlp = name; }

    // GUI rebuild request of the framework and the import-running flag.
    bool isRebuildGUI() const { return m_rebuildGUI; }
    void SetRebuildGUI() { m_rebuildGUI = true; }
    void ClearRebuildGUI() { m_rebuildGUI = false; }
    // The cash book or the invoice book of the accounts module changed in this run.
    bool isKassenbuchRechnungsbuchChanged() const { return m_kassenbuchChanged; }
    void setKassenbuchRechnungsbuchChanged(bool on) { m_kassenbuchChanged = on; }
    bool IsImport() const { return m_import; }
    void SetImport(bool on) { m_import = on; }

    // Version of the running executable (from the application version); invalid when unknown.
    FileVersionInfo exeFileVersionData() const;
    // The program's name as the application names itself.
    QString getProgrammname() const;
    // File name of the starter the program was run from (the executable's by default).
    QString starterFilename() const;
    void setStarterFilename(const QString& name) { m_starterFilename = name; }

    // Global flag word of the tax computation (bit 0x10: the computation pages).
    unsigned long GetVezaveberechnungFlag() const { return m_berechnungFlag; }
    void SetVezaveberechnungFlag(unsigned long flags) { m_berechnungFlag = flags; }

private:
    QString m_starterFilename;
    int m_dueModus = 0;
    unsigned long m_berechnungFlag = 0;
    QString m_programId;
    QString m_programName;
    int m_taxYear = 2019;
    QString m_modeName;
    unsigned long m_restartMode = 0;
    bool m_businessVersion = false;
    bool m_unternehmerVersion = false;
    int m_bundesland = 0;
    bool m_fahrtenbuchVersion = false;
    int m_welcherFreibetrag = -1;
    int m_aktuellerBereich = 0;
    QString m_fachhilfHlp;
    QString m_venoHlp;
    bool m_rebuildGUI = false;
    bool m_kassenbuchChanged = false;
    bool m_import = false;
    QString m_saveDir;
    QVector<DbSlot> m_slots;
};

namespace QOR {
namespace global {
GlobalInst* GetGlobal();
// Program name followed by the program's year ("Tellumar2020") or the year before.
QString getProgramNameWithYear();
QString getProgramNameWithPrevYear();
} // namespace global
} // namespace QOR
