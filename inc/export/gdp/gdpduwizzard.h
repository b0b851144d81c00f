#pragma once
#include <QObject>
#include <QString>
#include <QVector>

class GDPDUExportInfo;
class QWidget;

// The data the export wizard edits.
class GDPDUWizzardData : public QObject
{
    Q_OBJECT
public:
    // One row of the table selection: id, name, count, selected flag.
    struct TableRow
    {
        int id = 0;
        QString name;
        int count = 0;
        int selected = 0;
    };

    explicit GDPDUWizzardData(QObject* parent = nullptr);

    QString className() const { return QStringLiteral("GDPDUWizzardData"); }
    int dialogResource() const { return 31210; }
    void init();

    // "m_TableSelectCount" := number of selected rows; answers 1.
    int Rechnung();
    // Sets or clears every table selection; answers the new state.
    bool selectAllTables(bool on);
    // After a variable was edited.
    int postEditDB(const QString& variable);

    GDPDUExportInfo* m_ExportInfo = nullptr;
    int m_ExportArt = 0;
    QVector<TableRow> m_ExportTable;
    bool m_alleTabellenAnAbwaehlen = true;
    int m_TableSelectCount = 1;
    int m_showYearSelector = 1;
    QString m_ExportYear;
    int m_overwrite_tested = 0;
    QString m_exportDir;
    QString m_SummaryText;
};

// The main window's export of the EÜR books (type 30) or of the logbook (type 46).
void gdpduExportToOtherPrograms(QWidget* mainWindow, int type);
