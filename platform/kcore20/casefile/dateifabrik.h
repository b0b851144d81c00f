#pragma once
#include "kcore20/globalinst.h"
#include "kcore20/text/zdate.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class ProjektIndex;
class Vezave;

// Result of a case-file header check, load or save: 0 success, negative failure,
// -11 a warning that counts as success.
typedef int DB_ERROR;
// Passed to a load: 0 a normal open, 1 the file is the source of a data takeover.
enum VORJAHRESDATEN { VORJAHRESDATEN_NEIN = 0, VORJAHRESDATEN_JA = 1 };

// The case-file format: one SQLite file per case with a header, the case properties
// ("FileProperties"), the elements and their variables. Saving writes a new file beside the
// target and renames it over the old one after the commit, so a crash never leaves a
// half-written case. A load checks the whole file first and refuses it whole when any part is
// damaged.
class DateiFabrik
{
public:
    enum Error : int {
        Ok = 0,
        NotFound = -1,
        IsFolder = -2,
        Damaged = -3,
        NoAccess = -4,
        NextYear = -5,          // a file of a later program year
        PreviousYear = -6,      // a previous year's file: taken over, not opened
        WrongMode = -7,         // belongs to another program mode
        NotPreviousYear = -8,   // a takeover source that is not a previous year's file
        TooOld = -9,            // older than the previous year
        NewerBuild = -11,       // written by a newer build of this year (readable)
        NewerData = -12,        // newer data version: cannot be read
        TestVersion = -16,      // written by a test build
        OtherEdition = -17,     // a file of another edition
        EurProgram = -20,       // a file of the EÜR program
        EurProgramOtherYear = -28,
        WriteFolderMissing = -40,
        WriteFailed = -41,
        RenameFailed = -42,
        WriteInterrupted = -43,
        NothingToSave = -44,
        TooDeep = -45           // deeper than a load accepts: never written
    };

    static constexpr int DataVersionMajor = 20;
    static constexpr int DataVersionMinor = 1;
    // Load flag: a file of a newer data version may be read.
    static constexpr unsigned long LoadNewerAllowed = 0x40;
    // Deepest element nesting a load accepts (the program's paths stay far below it).
    static constexpr int MaxElementDepth = 100;

    struct PersonInfo
    {
        QString vorname;
        QString nachname;
        zDate geburtsdatum;
    };

    // Program data of a file's header.
    class TellumarProjectInfoProgramData
    {
    public:
        TellumarProjectInfoProgramData() = default;
        // The taxpayer of an open case (the header values stay unset).
        explicit TellumarProjectInfoProgramData(Vezave* vezave);
        QString programId;
        int programYear = 0;
        unsigned long programMode = 0;
        int dataMajor = 0;
        int dataMinor = 0;
        int build = 0;
        bool testBuild = false;
        QList<PersonInfo> persons;
        int getMajorVersion() const { return dataMajor; }
        int getBuildVersion() const { return build; }
        QString getVorname() const { return persons.isEmpty() ? QString() : persons.first().vorname; }
        QString getNachname() const { return persons.isEmpty() ? QString() : persons.first().nachname; }
    };

    // A case file's header, read without loading the case.
    class TellumarProjectInfo
    {
    public:
        TellumarProjectInfo(const QString& path, bool reserved = false);
        // Reads the header again (after a mode switch the file is judged anew).
        void reset(bool reserved = false);
        // Whether the file can be opened now (0), or why not.
        DB_ERROR getErrorValue(int vorjahresdaten) const;
        unsigned long getModiToLoadWith() const { return m_data.programMode; }
        bool valid() const { return m_readError == 0; }
        bool isCurrentVersion() const;
        const TellumarProjectInfoProgramData* getProgramInfoPtr() const { return valid() ? &m_data : nullptr; }
        QString path() const { return m_path; }
        bool hasPassword() const { return !m_pwHash.isEmpty(); }
        // Compares with the stored verifier (true when the file has no password).
        bool checkPassword(const QString& password) const;
        // The salted verifier of the password ("" without password) and the file's case
        // properties, as stored.
        QString passwordVerifier() const;
        QVariantMap fileProperties() const;
        int getMacValue() const { return 0; }
        // The file's program mode as stored (the mode a load switches to).
        unsigned long getModiToLoadWithAbs() const { return m_data.programMode; }
        // The program id the file was written with.
        QString getProgID() const { return m_data.programId; }
        // The file was written by a later program year (non-zero).
        int tooNew() const { return valid() && m_data.programYear > GlobalInst::ProgramYear ? 1 : 0; }
        // The file's properties as XML ("<FileProperties><Key>value</Key>...</FileProperties>"); empty
        // when the file has none.
        QString getXmlInfo() const;
        // How a load takes the file: as previous-year data (a file of last year's program) or not.
        VORJAHRESDATEN getDatenVorjahrValue() const;
        // Non-zero for a file of the current program year and data version.
        int isLastVersion() const { return isCurrentVersion() ? 1 : 0; }
        // Non-zero for a file too old to take data over from (older than the previous year).
        int tooOld() const { return valid() && m_data.programYear < GlobalInst::ProgramYear - 1 ? 1 : 0; }
        int getDataVersion() const { return m_data.dataMajor; }
        // When the case was last saved (the file's time when the header has none).
        zDate getModifyDate() const;
        QTime getModifyTime() const;

    private:
        QString m_path;
        DB_ERROR m_readError = NotFound;
        TellumarProjectInfoProgramData m_data;
        QByteArray m_pwSalt;
        QByteArray m_pwHash;
        QDateTime m_saved;
    };

    // What a case file's header says about its case, read without loading it.
    class TellumarProjectFileInfo
    {
    public:
        TellumarProjectFileInfo(const QString& path, bool reserved = false);
        bool valid() const { return m_valid; }
        unsigned long getModus() const { return m_mode; }
        int getVezavejahr() const { return m_taxYear; }
        // The case is a married couple's (taxpayer married and a spouse entered).
        bool istVerheiratet() const { return m_married; }
        // The person died in or before the file's tax year; owner 3 asks for both spouses.
        bool verstorbenImVezavejahr(int owner) const;
        // "Vorname Nachname", for a married case both joined by " und ".
        QString getPersonenNamen() const;

    private:
        bool m_valid = false;
        unsigned long m_mode = 0;
        int m_taxYear = 0;
        bool m_married = false;
        QList<PersonInfo> m_persons;
        zDate m_died[2];
    };

    // The headers met during one load (the takeover chooses from them).
    class TellumarProjectInfoInfoCollection
    {
    public:
        void add(const TellumarProjectInfoProgramData& d) { m_items << d; }
        QList<TellumarProjectInfoProgramData> items() const { return m_items; }
        // True when there is something to take over (nothing to choose between one file).
        bool showAuswahldialog() const { return !m_items.isEmpty(); }
        // The loaded data came from a previous-year file: the navigation marks them yellow.
        bool showGelbeHaken() const { return m_gelbeHaken; }
        void setGelbeHaken(bool on) { m_gelbeHaken = on; }

    private:
        QList<TellumarProjectInfoProgramData> m_items;
        bool m_gelbeHaken = false;
    };

    // Writes the case of the slot to path. rememberFile: the slot records the path as its file
    // (not for autosave copies).
    static DB_ERROR save(const QString& path, const ProjektIndex& index, bool rememberFile = true);
    // What a load with these arguments says about the file's header, before it reads the case
    // (0 or NewerBuild: the load goes on to read it).
    static DB_ERROR checkHeader(const QString& path, VORJAHRESDATEN vorjahr, unsigned long flags);
    // Loads path into the slot; on any failure the slot's case is left as it was.
    static DB_ERROR load(const QString& path, const ProjektIndex& index, VORJAHRESDATEN vorjahr,
                         TellumarProjectInfoInfoCollection* collection, unsigned long flags);

    // The temporary file a save of process pid writes beside target before it replaces it.
    // A later save in that folder removes those of processes of this host that no longer run.
    static QString tempFileFor(const QString& target, qint64 pid);

    // Compares password with a verifier of a case file (salt and PBKDF2 key, as stored).
    static bool checkPasswordVerifier(const QString& verifier, const QString& password);

    // German text for a code ("" for 0).
    static QString errorText(DB_ERROR code);

    // Test seam: runs after the new file is committed and before it replaces the target;
    // false stops the save there, as a crash at that point would.
    using InterruptHook = std::function<bool(const QString& newFile)>;
    static void setSaveInterruptHook(InterruptHook hook);
    // Test seam: header values written by the next saves (empty map: the program's own).
    static void setHeaderOverride(const QVariantMap& values);
};

namespace QOR {
namespace global {
// Loads a case file into a slot through the case-file factory (the framework's load, no window).
DB_ERROR rs_ladenDB(const QString& path, const ProjektIndex& index, VORJAHRESDATEN vorjahr,
                    DateiFabrik::TellumarProjectInfoInfoCollection* collection, unsigned long flags);
} // namespace global
} // namespace QOR
