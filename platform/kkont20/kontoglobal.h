#pragma once
#include "kcore20/database/sqlitefile.h"
#include "kcore20/data/ulqstype.h"
#include "kkont20/eurgewinn.h"
#include "kkont20/umsatz.h"
#include <QMap>
#include <QList>
#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class Kont_;
class ProjektIndex;

// The accounts part of a case: its accounts database (EÜR books) and the settings kept in it,
// and its parser variables, named values that the accounts module's parts register
// ("OFFENE_RECHNUNG_ID" with an invoice id as argument).
class KontoGlobal
{
public:
    explicit KontoGlobal(int slot = -1);
    ~KontoGlobal();

    // Computes a variable: the argument after the first comma of the name, the case, and the
    // result type to set (0 text, 1 number).
    using Variable = std::function<QString(const QString& argument, const ProjektIndex& index, int* resultType)>;
    static void registerVariable(const QString& name, const Variable& variable);
    static void unregisterVariable(const QString& name);

    // The accounts object of a case slot (null for a slot that does not exist).
    static KontoGlobal* forCase(const ProjektIndex& index);
    // Frees the accounts object of a case slot (a later forCase makes a new one).
    static void releaseForCase(const ProjektIndex& index);

    // Value of a parser variable ("NAME" or "NAME,argument"). An unknown name gives an empty
    // text of type 0 and false.
    bool kontParser(const QString& name, bool flag, QString& result, int* resultType) const;

    // Opens the accounts database file, creating its tables when missing.
    bool open(const QString& path, QString* error = nullptr);
    // Opens the books of the case in their working file: from the copy its case file carried
    // (stored), else new books of the tax year. The case file takes them back when it is saved.
    bool openForCase(const QByteArray* stored, QString* error = nullptr);
    bool isOpen() const { return m_file.isOpen(); }
    // Closes the accounts database (the case keeps no accounts data then); the working file of
    // the case's books goes with it.
    void close();
    // The books as the case file keeps them: the open database, else the copy kept while they
    // were not opened (a case loaded outside the EÜR mode); empty when there are none.
    bool content(QByteArray* out, QString* error);
    void keepStored(const QByteArray& stored) { m_stored = stored; }
    // Changed since opened or since the case was last saved.
    bool isModified() { return isOpen() && m_file.changeCount() != m_baseline; }
    void setUnmodified() { m_baseline = m_file.changeCount(); }
    QSqlDatabase* GetDBConnect_Ptr() { return m_file.db(); }
    // The accounts database connection, null while it is not open.
    QSqlDatabase* GetDBConnectKonto_Ptr() { return m_file.isOpen() ? m_file.db() : nullptr; }

    // The accounts year, four digits (0 when not set).
    int getJahr() const;
    void setJahr(int year);
    QString getKontenplanName() const;
    void setKontenplanName(const QString& name);
    // Whether the bookings may be locked (GoBD).
    bool isFestschreibungMoeglich() const;
    // The business is liable to VAT (setting "UstPflicht" "1").
    bool getUstPflicht() const { return setting(QStringLiteral("UstPflicht")) == QLatin1String("1"); }
    void setUstPflicht(bool on) { setSetting(QStringLiteral("UstPflicht"), on ? QStringLiteral("1") : QStringLiteral("0")); }
    void setFestschreibungMoeglich(bool on);
    // The VAT status of the business: a small business (§ 19 UStG; setting "Umsatzbesteuerung"
    // "klein") books gross amounts and no VAT.
    bool isKleinunternehmer() const { return setting(QStringLiteral("Umsatzbesteuerung")) == QLatin1String("klein"); }
    // The profit sheet of the books' year by the law of that year (EurBuecher::gewinn).
    EurGewinn::Blatt gewinnBlatt();
    // The books hold something a user entered: accounts, bookings, turnover or assets.
    bool hatDaten() const;

    // The rows of a table of the books as key-value lines, "<key>\<n> = <column>=<value>; ...",
    // n counting the rows from 1 in the order of the columns' values (then of the row id), key
    // the prefix (empty: the table's name). A table or column the books do not have gives no
    // lines (the names are checked against the database, never put into the query unchecked).
    QStringList exportDBTable(const QString& table, const QStringList& columns, const QString& prefix) const;

    // Settings of the accounts database (table eurEinstellungen).
    QString setting(const QString& key, const QString& defaultValue = QString()) const;
    bool setSetting(const QString& key, const QString& value);

    Kont_* kont() { return m_kont.get(); }

    // Appends the standard booking templates of the chart of accounts (table eurBuchungsvorlagen);
    // answers the number added, -1 when the chart has no templates, 0 when none could be added.
    int refillBuchungsvorlagen();
    // Deletes every booking template; answers the number deleted.
    int deleteBuchungsvorlagen();
    int countBuchungsvorlagen() const;
    // Closes the year, or opens a closed one again (setting "Jahresabschluss"); non-zero when done.
    int toggleJahresabschluss();
    bool isJahresabschluss() const;
    // The id of the previous year's case the books were taken over from (setting
    // "DatenuebernahmeUID"); empty for books that were not taken over.
    QString getDatenuebernahmeUID() const;

    // The form of the books the next printout shows (-1: the one the print dialog chooses).
    void SetFormular(int formular, const ProjektIndex& index) { Q_UNUSED(index) m_formular = formular; }
    int getFormular() const { return m_formular; }

    // The bank connections of the accounts database (table eurBankverbindung) whose name
    // contains the filter (all for an empty filter): id and name, by id.
    static QList<ulqsType> fillBankverbindungliste(QSqlDatabase* db, const QString& filter);

    // The highest key of the turnover table "eurUmsatz" (0 when empty or unreadable); no other
    // table is looked at.
    static unsigned long getMaxKey(QSqlDatabase* db, const QString& table);
    // Writes turnover lines (Kennziffer 0: not yet assigned) with keys from firstKey on, in one
    // transaction; a line whose reference is already in the table is left out. Answers the key after
    // the last line written (firstKey when nothing was written); a failed write writes nothing and
    // sets *failed.
    unsigned long updateUmsatz(unsigned long firstKey, const QList<STBStruct>& lines, bool* failed = nullptr);
    // The same for transactions of an import type. The bank connection of a transaction is its
    // accountId, else the connection with its account's IBAN (byAccountNumber: else the one with its
    // bank code and account number). infos receives per connection id the latest date and the sum
    // written.
    unsigned long updateUmsatz(int importType, unsigned long firstKey, const QList<rsVedoVizazCommon::Transaction>& list,
                               QMap<QString, QOR::UpdateKontoInfo>& infos, bool byAccountNumber, bool* failed = nullptr);
    // Asks for a file and writes the bookings of the active case's books into it as ";"-separated
    // text (UTF-8 with byte-order mark, German amounts and dates), then tells the user the result.
    // Answers the number of booking lines written, -1 when nothing was written.
    static int exportBuchungenAsCSV();
    // The bookings into path, whole or not at all; false with the German reason in error.
    bool writeBuchungenCSV(const QString& path, int* lines, QString* error);
    // Notes the last import of a bank connection (date and amount) in eurBankverbindung.
    bool updateImportBankverbindung(const QString& id, const zDate& date, const EuroType& amount);

private:
    int m_slot;
    int m_formular = 0;
    SqliteFile m_file;
    QString m_working;     // the working file of the case's books
    QByteArray m_stored;   // the case file's copy, while the books are not open
    qint64 m_baseline = 0;
    std::unique_ptr<Kont_> m_kont;
};

// Releases the accounts data of a case and closes the accounts database (slot 5).
void deleteKonto(const ProjektIndex& index);
