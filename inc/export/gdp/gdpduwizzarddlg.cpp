/*
 * Leads the user through two pages, tables with year and then target folder, and leaves the
 * choices in the caller's job. The start method builds dialog and data, has the job list its
 * tables, and runs the wizard until it closes. On each page initBeforeShow loads the shared data
 * from the job, setControlsToDefault shows it, storeData reads the widgets back, and eingabeOk
 * checks the input before the page may be left. The controls must be filled after the data is
 * loaded, since they are drawn from it alone.
 */
#include "inc/export/gdp/gdpduwizzarddlg.h"
#include "inc/export/gdp/gdpdueur.h"
#include "inc/export/gdp/gdpduexportinfo.h"
#include "inc/export/gdp/gdpdufabu.h"
#include "inc/export/gdp/gdpduwizzard.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kkont20/kontofactory.h"
#include "kkont20/kontoglobal.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/interaction.h"
#include "qorservices512/message.h"
#include <QComboBox>
#include "qorplatformapi512/folders.h"
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include "kcore20/globalinst.h"
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// 0 stands for "no year", with or without active books; start and the first page both rely on
// that.
int activeAccountsYear()
{
    KontoGlobal* k = KontoFactory::activeKonto();
    return k ? k->getJahr() : 0;
}

// The object on which start marks a running wizard. start also copes with null and then runs
// without the mark.
QObject* multiProperty() { return rsOptionsGlobal::getInstance()->getOption(QStringLiteral("MultiProperty"), QStringLiteral("Private")); }
} // namespace

GDPDUWizzardDialog::GDPDUWizzardDialog(QWidget* parent, const QString& title, Qt::WindowFlags flags, int sizeValue,
                                       const QString& okCaption)
    : qorOverlayWizzardDialog(parent, title, flags, sizeValue, okCaption)
{
}

void GDPDUWizzardDialog::initDialog()
{
    showCancelOnLastPage(true);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().height() : 650;
    // With 600 usable pixels the minimum is 600, with 1040 it stays at 650, so the dialog is not
    // forced to be taller than the screen. Without a screen 650 is assumed.
    setMinimumHeight(qMin(650, available));
    m_data = qobject_cast<GDPDUWizzardData*>(GetEditDaten());
}

// Answers 16 when finished, 0 when cancelled or when a wizard is already active, 256 when the
// table list could not be filled. The job stays the caller's and must live until the return, as
// the data only keeps a pointer to it.
int GDPDUWizzardDialog::start(QWidget* parent, GDPDUExportInfo* job, int const& exportKind, QString& folder)
{
    QObject* multi = multiProperty();
    // Refused before anything is created, so the job is still untouched in this case.
    if (multi && multi->property("isWizzardActive").toString() == QLatin1String("true"))
        return 0;

    auto* dlg = new GDPDUWizzardDialog(parent, QStringLiteral("Export für den Datenzugriff der Finanzverwaltung"),
                                       Qt::WindowFlags(), 1, QOR::KnownButtonStrings::JetztExportieren());
    // A child of the dialog, so deleting the dialog frees it too. It has to be set before the
    // pages are created, because their constructor fetches it from the wizard.
    auto* data = new GDPDUWizzardData(dlg);
    dlg->SetEditDaten(data);
    dlg->setData(data);
    dlg->showProgress(true);

    data->m_ExportInfo = job;
    job->m_BaseDir = folder;
    job->m_ExportKind = exportKind;

    int year = activeAccountsYear();
    // A logbook kept without books: page 1 takes the years from its trips; the program's year
    // only makes the job valid.
    if (year == 0 && exportKind == GDPDUExportInfo::KindFabu)
        year = GlobalInst::ProgramYear;
    if (!job->fillTableList(0, year)) {
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("Fehlerhafter Aufruf von GDPDUWizzardDialog::start()!"));
        delete dlg;
        return 256;
    }
    // The first step shows how many rows each table of the books holds.
    if (exportKind == GDPDUExportInfo::KindEur) {
        const QList<int> counts = eurTableRowCounts();
        // Counts belong to tables by position. With fewer counts than tables the rest keep their
        // value, and a negative count is shown as 0.
        for (int i = 0; i < job->m_Tables.size() && i < counts.size(); ++i)
            job->m_Tables[i].m_Count = qMax(0, counts.at(i));
    }

    dlg->appendPage(new GDPDUWizzardPage01(dlg));
    dlg->appendPage(new GDPDUWizzardPage02(dlg));

    if (multi) {
        // The mark must be taken back after the wizard closes; a return in between would leave it
        // at "true" and block each later start. The empty string counts as not active.
        multi->setProperty("isWizzardActive", QStringLiteral("true"));
        dlg->showWizzard(qorOverlayWizzardBase::StateRunning);
        multi->setProperty("isWizzardActive", QString());
    } else {
        dlg->showWizzard(qorOverlayWizzardBase::StateRunning);
    }

    // Read while the dialog still exists. The folder is handed back only on finishing: a cancelled
    // wizard may have changed the job's folder, but the caller's proposal stays.
    const bool finished = dlg->isSet(qorOverlayWizzardBase::FinishedFlag);
    if (finished)
        folder = job->m_BaseDir;
    delete dlg;
    return finished ? 16 : 0;
}

GDPDUWizzardPage::GDPDUWizzardPage(qorOverlayWizzardBase* wizzard, const zResId& resId, const QString& caption)
    : qorOverlayWizzardPage(wizzard, resId, wizzard->GetEditDaten(), 0),
      m_data(qobject_cast<GDPDUWizzardData*>(wizzard->GetEditDaten()))
{
    setOrgCaption(caption);
    // The derived pages cast layout() to QVBoxLayout without a check and append below the heading,
    // so this has to remain a vertical box.
    auto* layout = new QVBoxLayout(this);
    m_heading = new QLabel(
        QStringLiteral("<table border=0 cellspacing=0 cellpadding=0 width=95%><tr><td><h3>%1</h3></td></tr></table>")
            .arg(getOrgCaption().toHtmlEscaped()),
        this);
    layout->addWidget(m_heading);
}

GDPDUWizzardPage01::GDPDUWizzardPage01(qorOverlayWizzardBase* wiz)
    : GDPDUWizzardPage(wiz, zResId(31212), QStringLiteral("Welche Daten möchten Sie exportieren?"))
{
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    auto* links = new QLabel(QStringLiteral("<a href=\"select:1\">Alle auswählen</a> | "
                                            "<a href=\"select:0\">Alle abwählen</a>"),
                             this);
    links->setObjectName(QStringLiteral("selectLinks"));
    connect(links, &QLabel::linkActivated, this, &GDPDUWizzardPage01::slot_doLink);
    layout->addWidget(links);

    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("m_ExportTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Tabelle"), QStringLiteral("Anzahl"), QStringLiteral("Export")});
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Setting cells also fires this signal. Without the m_filling test, "Alle abwählen" on three
    // ticked rows would fail: the first refilled row would trigger storeData, which would read the
    // old ticks of the other two back into the data.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) {
        if (m_filling)
            return;
        storeData();
        wizzard()->showButtons();
    });
    layout->addWidget(m_table, 1);

    auto* yearRow = new QHBoxLayout;
    m_yearLabel = new QLabel(QStringLiteral("Jahr:"), this);
    m_year = new QComboBox(this);
    m_year->setObjectName(QStringLiteral("m_ExportYear"));
    yearRow->addWidget(m_yearLabel);
    yearRow->addWidget(m_year, 1);
    layout->addLayout(yearRow);
    connect(m_year, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) {
        if (!m_filling)
            storeData();
    });
}

// Job and wizard rows both start with each table ticked, also when the user returns after clearing
// some ticks.
void GDPDUWizzardPage01::initBeforeShow()
{
    GDPDUExportInfo* job = m_data->m_ExportInfo;
    // Rebuilt on every visit, so going back does not add the rows twice.
    m_data->m_ExportTable.clear();
    for (GDPDUTableInfo& t : job->m_Tables) {
        t.m_Selected = 1;
        m_data->m_ExportTable.append(GDPDUWizzardData::TableRow{t.m_Id, t.m_Name, t.m_Count, 1});
    }
    m_data->m_TableSelectCount = m_data->m_ExportTable.size();

    // Clearing and filling the list changes its current index, which would otherwise store a year
    // in the middle of the rebuild.
    m_filling = true;
    m_year->clear();
    QStringList years;
    if (job->m_ExportKind == GDPDUExportInfo::KindEur) {
        listGdpduEurYears(years);
        if (!years.isEmpty())
            m_year->addItems(years);
        // The books' years are loaded but not offered: with the selector off, storeData ignores
        // the list and the first year found is exported.
        m_data->m_showYearSelector = 0;
    } else {
        listGdpduFabuYears(years);
        // Without trips there is no year to choose; the job's years stay as they are and eingabeOk
        // settles the year later.
        if (years.isEmpty()) {
            m_data->m_showYearSelector = 0;
            m_filling = false;
            return;
        }
        m_year->addItems(years);
        m_data->m_showYearSelector = 1;
        job->m_Years[1].m_Year = years.first().toInt();
    }
    m_filling = false;
    if (!years.isEmpty()) {
        if (job->m_ExportKind == GDPDUExportInfo::KindFabu)
            m_data->m_ExportYear = years.first();
        // Entry 1 is the year to export, so m_Years needs at least two entries here. A list of
        // 2023, 2022 presets 2023.
        job->m_Years[1].m_Selected = 1;
        job->m_Years[1].m_Year = years.first().toInt();
    }
}

// Draws the page from the wizard data, on showing it and after the select links. m_filling stays
// set for the whole refill so that half-filled rows are not read back.
void GDPDUWizzardPage01::setControlsToDefault()
{
    m_filling = true;
    m_table->setRowCount(m_data->m_ExportTable.size());
    for (int r = 0; r < m_data->m_ExportTable.size(); ++r) {
        const GDPDUWizzardData::TableRow& row = m_data->m_ExportTable[r];
        auto* name = new QTableWidgetItem(row.name);
        name->setData(Qt::UserRole, row.id);
        m_table->setItem(r, 0, name);
        m_table->setItem(r, 1, new QTableWidgetItem(QString::number(row.count)));
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        check->setCheckState(row.selected ? Qt::Checked : Qt::Unchecked);
        m_table->setItem(r, 2, check);
    }
    // A year that is not in the list gives -1 and leaves the list where it is, for example the
    // empty m_ExportYear of the books export.
    const int idx = m_year->findText(m_data->m_ExportYear);
    if (idx >= 0)
        m_year->setCurrentIndex(idx);
    const bool showYear = m_data->m_showYearSelector != 0;
    m_year->setVisible(showYear);
    m_yearLabel->setVisible(showYear);
    m_filling = false;
}

// Table rows and data rows match by position, so the table must not be sorted on screen alone. The
// year is passed on only when it differs from the stored one and the selector is in use.
void GDPDUWizzardPage01::storeData()
{
    for (int r = 0; r < m_table->rowCount() && r < m_data->m_ExportTable.size(); ++r)
        if (QTableWidgetItem* check = m_table->item(r, 2))
            m_data->m_ExportTable[r].selected = check->checkState() == Qt::Checked ? 1 : 0;
    m_data->Rechnung();
    if (m_data->m_showYearSelector && m_year->currentIndex() >= 0 && m_year->currentText() != m_data->m_ExportYear) {
        m_data->m_ExportYear = m_year->currentText();
        m_data->postEditDB(QStringLiteral("m_ExportYear"));
    }
}

// The number after the colon decides: "select:1" ticks all rows, "select:0" clears them, and
// "select:x" is ignored because it is no number.
void GDPDUWizzardPage01::slot_doLink(const QString& link)
{
    if (link.left(7).toLower() != QLatin1String("select:"))
        return;
    bool ok = false;
    const int n = link.mid(link.indexOf(QLatin1Char(':')) + 1).toInt(&ok);
    if (!ok)
        return;
    m_data->selectAllTables(n != 0);
    // The data is changed first, since the refill reads the ticks from there; storeData does not
    // run during it, and selectAllTables has already updated the count.
    setControlsToDefault();
    wizzard()->showButtons();
}

// With no table ticked it answers false and leaves the job's selection alone. Otherwise this is
// where the ticks reach the job.
bool GDPDUWizzardPage01::eingabeOk()
{
    bool ok = false;
    if (m_data->m_TableSelectCount != 0) {
        ok = true;
        GDPDUExportInfo* job = m_data->m_ExportInfo;
        // Both lists have the same order because initBeforeShow built the rows from the job's
        // tables.
        for (int i = 0; i < job->m_Tables.size() && i < m_data->m_ExportTable.size(); ++i)
            job->m_Tables[i].m_Selected = m_data->m_ExportTable[i].selected == 1 ? 1 : 0;
        if (job->m_ExportKind == GDPDUExportInfo::KindFabu) {
            bool valid = false;
            int year = m_data->m_ExportYear.toInt(&valid);
            // An empty year, as for a logbook without trips, falls back to the year of the active
            // books, which is 0 when there are none. Each selected entry then gets that one year.
            if (!valid)
                year = activeAccountsYear();
            for (GDPDUYearInfo& y : job->m_Years)
                if (y.m_Selected == 1)
                    y.m_Year = year;
        }
    }
    doDialogPlausi(0, true);
    return ok;
}

GDPDUWizzardPage02::GDPDUWizzardPage02(qorOverlayWizzardBase* wiz)
    : GDPDUWizzardPage(wiz, zResId(31213), QStringLiteral("Wohin sollen die Daten exportiert werden?"))
{
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(new QLabel(QStringLiteral("Die Dateien werden im Unterverzeichnis \"GDPdU-Export\" des "
                                                "gewählten Verzeichnisses gespeichert."),
                                 this));
    auto* row = new QHBoxLayout;
    m_dir = new QLineEdit(this);
    m_dir->setObjectName(QStringLiteral("m_exportDir"));
    auto* browse = new QPushButton(QStringLiteral("Durchsuchen …"), this);
    row->addWidget(m_dir, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    layout->addStretch(1);
    connect(browse, &QPushButton::clicked, this, &GDPDUWizzardPage02::chooseFolder);
    // Typed text is stored on Enter or when the field loses focus, not with each key.
    connect(m_dir, &QLineEdit::editingFinished, this, &GDPDUWizzardPage02::storeData);
}

// Starts from the job's folder, which is the proposal on the first visit and the last stored
// folder on a later one.
void GDPDUWizzardPage02::initBeforeShow()
{
    m_data->m_exportDir = m_data->m_ExportInfo->m_BaseDir;
    m_data->m_overwrite_tested = 0;
}

void GDPDUWizzardPage02::setControlsToDefault() { m_dir->setText(QDir::toNativeSeparators(m_data->m_exportDir)); }

// Compares in the form with forward slashes: on Windows "C:\Daten " becomes "C:/Daten". An
// unchanged folder is not passed on again.
void GDPDUWizzardPage02::storeData()
{
    const QString dir = QDir::fromNativeSeparators(m_dir->text().trimmed());
    if (dir == m_data->m_exportDir)
        return;
    m_data->m_exportDir = dir;
    m_data->postEditDB(QStringLiteral("m_exportDir"));
}

void GDPDUWizzardPage02::chooseFolder()
{
    QorServices::Question q;
    q.kind = QorServices::Question::Folder;
    q.title = QStringLiteral("Verzeichnis wählen");
    q.detail = m_data->m_exportDir;
    const QorServices::Answer a = QorServices::Interaction::ask(q, [this]() {
        QorServices::Answer r;
        r.text = QFileDialog::getExistingDirectory(this, QStringLiteral("Verzeichnis wählen"), m_data->m_exportDir);
        return r;
    });
    // An empty answer means that no folder was chosen, so the present one stays.
    if (a.text.isEmpty())
        return;
    // Setting the text from code does not fire editingFinished, so the folder has to be stored
    // explicitly.
    m_dir->setText(QDir::toNativeSeparators(a.text));
    storeData();
}

// The order of the checks matters. An empty path also counts as relative and would resolve to the
// documents folder itself, and the search for earlier files needs the full path.
bool GDPDUWizzardPage02::eingabeOk()
{
    if (m_data->m_exportDir.isEmpty()) {
        QorServices::Message::message(this, QStringLiteral("Verzeichnis wählen"),
                                      QStringLiteral("Bitte wählen Sie ein Verzeichnis, in dem die exportierten Daten "
                                                     "gespeichert werden sollen."));
        return false;
    }
    // A folder typed without its full path lies in the user's documents; it must be there.
    if (QDir::isRelativePath(m_data->m_exportDir)) {
        // "Steuer/../Export" becomes the folder Export in the documents; cleanPath removes the
        // detour before the folder is looked for.
        const QString resolved = QDir::cleanPath(QDir(QorPlatformApi::Folders::documents()).absoluteFilePath(m_data->m_exportDir));
        if (!QFileInfo(resolved).isDir()) {
            QorServices::Message::message(this, QStringLiteral("Verzeichnis wählen"),
                                          QStringLiteral("Das Verzeichnis \"%1\" gibt es in Ihren Dokumenten nicht. Bitte wählen Sie "
                                                         "ein vorhandenes Verzeichnis.")
                                              .arg(QDir::toNativeSeparators(m_data->m_exportDir)));
            return false;
        }
        // Data, job and input field all get the full path, so the overwrite check, the export and
        // the user see the same folder.
        m_data->m_exportDir = resolved;
        m_data->postEditDB(QStringLiteral("m_exportDir"));
        setControlsToDefault();
    }
    return checkOverwrite() != 0;
}

// Answers 1 to go on and 0 to stay on the page. It looks only in the export subfolder, so other
// files in the chosen folder raise no question.
int GDPDUWizzardPage02::checkOverwrite()
{
    QStringList patterns;
    // Each "?" stands for exactly one character: a stem "Abc" finds "Abc23.txt", but neither
    // "Abc.txt" nor "Abc2023.txt".
    for (const QString& stem : GDPDUExportInfo::fileStems(m_data->m_ExportInfo->m_ExportKind))
        patterns << stem + QStringLiteral("??.txt");
    const QString folder = m_data->m_exportDir + QLatin1Char('/') + gdpduExportFolderName();
    QDir dir(folder);
    if (!dir.exists())
        return 1;
    const QStringList files = dir.entryList(patterns, QDir::Files, QDir::Unsorted);
    if (files.isEmpty())
        return 1;
    const bool yes = QorServices::Message::yesNoQuestion(
        this, QStringLiteral("Frage"),
        QStringLiteral("Sie haben die Daten schon einmal exportiert.\nMöchten Sie den vorhandenen Export löschen um die "
                       "neuen Daten zu erzeugen?\n(Um einen zweiten Datensatz zu erzeugen müssen Sie\n - den Export "
                       "abbrechen und ihre Daten sichern und dann den Export wiederholen\noder\n - im folgenden Dialog "
                       "ein neues Basisverzeichnis wählen.)"));
    // Declining changes nothing on disk or in the job; the user can pick another folder or cancel.
    if (!yes)
        return 0;
    // The earlier export goes only when the new one is written whole.
    m_data->m_ExportInfo->m_ReplaceEarlier = true;
    return 1;
}
