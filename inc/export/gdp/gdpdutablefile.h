#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <memory>

class GDPDUExportInfo;
class GdpduTextSink;
class QProgressBar;
class QSqlDatabase;
class QTextCodec;
class rsDomDocumentExportTree;
class QWidget;

// The program's main widget, the parent of the export's questions (null without one).
QWidget* gdpduMainWidget();

// Writes the table files of one export kind and remembers the overwrite answer for the run.
class GdpduTableFileWriter
{
public:
    enum Result { Written, Kept, Failed };

    // Ticked "Auswahl für weitere Dateien merken?" in the last question.
    bool rememberChoice = false;
    // The last answer: overwrite existing files.
    bool overwriteExisting = false;

    // The characters the last written file could not hold (written as "?"), by line.
    struct Replaced
    {
        int line;
        QString characters;
    };
    QVector<Replaced> replaced;

    // Asks before replacing an existing file. checkOnly: answer whether the file may be written.
    Result write(const QString& path, bool checkOnly, const QString& header, const QString& body,
                 QString* error = nullptr);
    // The same with rows that are produced while the file is written (rows answers -1 with a
    // reason when they cannot be); the file is whole or not written at all.
    Result write(const QString& path, const QString& header, const std::function<int(GdpduTextSink&, QString*)>& rows,
                 QString* error = nullptr);

    // The 8-bit code page of the table files (the default the index implies when it names none).
    static QTextCodec* codec();
};

GdpduTableFileWriter& eurTableFileWriter();
GdpduTableFileWriter& fabuTableFileWriter();

// 1 = written (or, with checkOnly, may be written), else 0.
int writeGdpduTableFile(const QString& path, int checkOnly, const QString& header, const QString& body);
int writeFabuTableFile(const QString& path, int checkOnly, const QString& header, const QString& body);

// How a column's value is written.
struct GdpduColumn
{
    enum Form {
        Bare,      // number as it is
        Text,      // enclosed text
        Date,      // enclosed, "dd.mm.yyyy"
        Cents,     // integer cents as "1234,56"
        Decimal2,  // number with two decimals
        Code       // enclosed text from a code table
    };
    int index;
    Form form;
    const QStringList* codes = nullptr;
};

QString gdpduCodeText(const QStringList& codes, int value);
// ISO date (optionally with a time) as "dd.mm.yyyy"; empty when it is no date.
QString gdpduDateText(const QString& iso);

// Collects the text of a table file while it is built; with a drain, the writer empties it into
// the file whenever it has grown, so memory stays flat in the number of rows.
class GdpduTextSink
{
public:
    static constexpr int DrainAt = 32 * 1024;
    QString text;
    // Empties text into the file; false when writing failed. Null: text keeps everything.
    std::function<bool(QString&)> drain;
    // After each row.
    bool rowDone() { return text.size() < DrainAt || !drain || drain(text); }
};

// Per column of the header: the decimals its declared type asks for (the Accuracy of a
// Numeric type, 0 without one), -1 where the index declares no number.
QVector<int> gdpduDeclaredDecimals(const QString& header, const QString& types);

// A table read from a query: its rows, columns and the placeholder row of a table without rows.
struct GdpduQueryTable
{
    QSqlDatabase* db = nullptr;
    QString sql;
    QVariantList binds;
    QVector<GdpduColumn> columns;
    QString emptyRow;
};

// The rows of a query table, read while its file is written; numbers get exactly the decimals
// their column declares.
class GdpduQueryRows
{
public:
    GdpduQueryRows(const GdpduQueryTable& table, const QString& header, const QString& types);
    ~GdpduQueryRows();
    // Runs the query; false with a German reason.
    bool start(QString* error);
    // Appends one line per row (each ending with a line feed), or the placeholder row and a line
    // feed. Answers 1 with rows, 0 without, -1 with a German reason when the query failed or a
    // field is no number or no date where the column needs one.
    int write(GdpduTextSink& out, QString* error);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The rows of a query table as one text (body = emptyRow on failure); answers as write.
int gdpduBuildRows(QSqlDatabase* db, const QString& sql, const QVariantList& binds,
                   const QVector<GdpduColumn>& columns, const QString& header, const QString& types, QString& body,
                   const QString& emptyRow, QString* error = nullptr);
int gdpduBuildRows(const GdpduQueryTable& table, const QString& header, const QString& types, QString& body,
                   QString* error = nullptr);

// The text of one table before it is written.
struct GdpduTableText
{
    QString header;
    QString types;
    QString body;
    std::shared_ptr<GdpduQueryRows> rows;   // when set, the rows in place of body
    bool skip = false;     // neither written nor described
    QString error;         // the table could not be built
};

// Sets the table's rows to those of the query, run now (text.error when it failed).
void gdpduStreamRows(GdpduTableText& text, const GdpduQueryTable& table);

// The part both drivers share: checks the folder, then for each selected table builds, writes
// and describes it. Only files that were written, or kept on purpose, are described.
int gdpduExportTables(GDPDUExportInfo* job, rsDomDocumentExportTree* tree, GdpduTableFileWriter& writer,
                      const QString& yearSuffix, const QStringList& stems, const QStringList& descriptions,
                      const std::function<void(int position, GdpduTableText& text)>& build,
                      QProgressBar* progress);
