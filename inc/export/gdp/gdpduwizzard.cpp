/*
 * Takes an export from the caller's type number to the closing message, and holds the data the
 * wizard pages edit. The function at the end picks kind and settings key, proposes a folder and
 * runs the dialog, which fills a local job object. The index writer then works on that same job
 * and leaves its reasons in m_Errors and m_Notes, which are read after it returns. The wizard data
 * stands between widgets and job: edited years and folders reach the job through postEditDB, table
 * ticks only when the first page is accepted.
 */
#include "inc/export/gdp/gdpduwizzard.h"
#include "inc/export/gdp/gdpduexportinfo.h"
#include "inc/export/gdp/gdpdufabu.h"
#include "inc/export/gdp/gdpduindex.h"
#include "inc/export/gdp/gdpduwizzarddlg.h"
#include "kcore20/globalinst.h"
#include "qorplatformapi512/folders.h"
#include "kcore20/casefile/projektindex.h"
#include "kkont20/kontoglobal.h"
#include "kkont20/kontofactory.h"
#include "kcore20/text/rsglobalpath.h"
#include "kcore20/options/venoini.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/message.h"
#include <QDir>
#include <QFileInfo>

GDPDUWizzardData::GDPDUWizzardData(QObject* parent) : QObject(parent)
{
    setObjectName(className());
    init();
}

// With m_ExportInfo null, postEditDB changes nothing until the dialog's start has set the job.
void GDPDUWizzardData::init()
{
    m_ExportInfo = nullptr;
    m_ExportArt = 0;
    m_ExportTable.clear();
    m_alleTabellenAnAbwaehlen = true;
    m_TableSelectCount = 1;
    m_showYearSelector = 1;
    m_ExportYear.clear();
    m_overwrite_tested = 0;
    m_exportDir.clear();
    m_SummaryText.clear();
}

// Adds the flags themselves, so selected must stay 0 or 1: rows with 1, 0, 1 give 2. The first
// page refuses to go on while the sum is 0.
int GDPDUWizzardData::Rechnung()
{
    int n = 0;
    for (const TableRow& r : m_ExportTable)
        n += r.selected;
    m_TableSelectCount = n;
    return 1;
}

bool GDPDUWizzardData::selectAllTables(bool on)
{
    m_alleTabellenAnAbwaehlen = on;
    for (TableRow& r : m_ExportTable)
        r.selected = on ? 1 : 0;
    Rechnung();
    return on;
}

// Answers 1 whether or not a value was passed on. The year replaces entry 1 of m_Years whole; text
// that is no number, or a list with fewer than two entries, leaves the job's year as it was.
int GDPDUWizzardData::postEditDB(const QString& variable)
{
    if (!m_ExportInfo)
        return 1;
    if (variable == QLatin1String("m_ExportYear")) {
        bool ok = false;
        const int year = m_ExportYear.toInt(&ok);
        if (ok && m_ExportInfo->m_Years.size() >= 2)
            m_ExportInfo->m_Years[1] = GDPDUYearInfo{year, true, 1};
    } else if (variable == QLatin1String("m_exportDir")) {
        m_ExportInfo->m_BaseDir = m_exportDir;
    }
    return 1;
}

// Each type has its own settings key, so the two exports remember their folders separately.
void gdpduExportToOtherPrograms(QWidget* mainWindow, int type)
{
    QString key;
    int kind = 0;
    if (type == 30) {
        key = QStringLiteral("LastGDPDir");
        kind = GDPDUExportInfo::KindEur;
    } else if (type == 46) {
        key = QStringLiteral("LastFABUGDPDir");
        kind = GDPDUExportInfo::KindFabu;
    } else {
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("Unbekannter ExportType"));
        return;
    }

    VenoIni* ini = VenoIni::getInstance();
    QString folder = ini->readString(VenoIni::mainSection(), key);
    // The export is for the tax office: first proposed in the user's documents, never the program's own folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QorPlatformApi::Folders::documents();

    KontoGlobal* books = KontoFactory::activeKonto();
    // Only the books export needs books with a year. A logbook goes on without them, because the
    // dialog then falls back to the program's year.
    if (kind == GDPDUExportInfo::KindEur && (!books || books->getJahr() == 0)) {
        QorServices::Message::message(mainWindow, QStringLiteral("Datenexport"),
                                      QStringLiteral("Für diesen Fall ist keine Buchhaltung angelegt. Es gibt keine "
                                                     "Buchungen zu exportieren."));
        return;
    }

    GDPDUExportInfo job;
    // 16 means the wizard was finished; both 0 and 256 end here without a message. folder goes in
    // as the proposal and comes back as the user's choice.
    if (GDPDUWizzardDialog::start(mainWindow, &job, kind, folder) != 16)
        return;

    const int count = writeGdpduIndexXml(&job);
    // Looked at before the count, so a run that reported errors is not announced as a success even
    // if some files were counted.
    if (!job.m_Errors.isEmpty()) {
        QStringList reasons;
        // The reasons are put into HTML, where a "<" or "&" in them would be read as markup.
        for (const QString& e : job.m_Errors)
            reasons << e.toHtmlEscaped();
        QorServices::Message::message(nullptr, QStringLiteral("Datenexport"),
                                      QStringLiteral("<p>Der Export ist fehlgeschlagen.</p><p>%1</p>")
                                          .arg(reasons.join(QStringLiteral("<br>"))));
        return;
    }
    QString notes;
    for (const QString& n : job.m_Notes)
        notes += QStringLiteral("<p>%1</p>").arg(n.toHtmlEscaped());
    if (count <= 0) {
        QStringList tripYears;
        if (kind == GDPDUExportInfo::KindFabu)
            listGdpduFabuYears(tripYears);
        // An empty logbook: the user learns why there is nothing and what to do first.
        const QString none = kind == GDPDUExportInfo::KindFabu && tripYears.isEmpty()
                                 ? QStringLiteral("Es gibt nichts zu exportieren: In Ihrem Fahrtenbuch sind noch keine Fahrten "
                                                  "erfasst. Erfassen Sie zuerst Ihre Fahrten; danach können Sie sie für die "
                                                  "Finanzverwaltung exportieren.")
                                 : QStringLiteral("Sie haben keine Dateien erzeugt.");
        QorServices::Message::message(nullptr, QStringLiteral("Datenexport"),
                                      notes.isEmpty() ? none : QStringLiteral("<p>%1</p>").arg(none) + notes);
        return;
    }
    // Reached only after an export with files, so a cancelled, failed or empty run keeps the
    // folder remembered earlier.
    ini->writeString(VenoIni::mainSection(), key, folder);

    const QString exportDir =
        QOR::global::rs_toNativeSeparators(folder + QLatin1Char('/') + gdpduExportFolderName());
    const QString text =
        QStringLiteral("<p>Ihre Daten wurden erfolgreich exportiert.</p>")
        + QStringLiteral("<p><b>Verzeichnis: </b>%1</p>").arg(QOR::global::rs_getMaskedPath(exportDir)) + notes
        + QStringLiteral("<p><b>Hinweis:</b><br>")
        + QStringLiteral("Die Daten sind für die Verarbeitung durch die Programme der Finanzverwaltung aufgearbeitet und "
                         "gespeichert worden. %1 kann die exportierten Dateien nicht wieder einlesen.</p>")
              .arg(QOR::global::GetGlobal()->getProgramName().toHtmlEscaped());
    const int pressed = QorServices::Message::message(mainWindow, QStringLiteral("Daten exportiert"), text,
                                                      {QStringLiteral("Verzeichnis öffnen"), QStringLiteral("OK")}, 1);
    // 0 is the position of "Verzeichnis öffnen" in the button list; another answer just ends the
    // function.
    if (pressed == 0)
        QOR::global::runFile(exportDir, 0, QStringList());
}

