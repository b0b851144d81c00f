/*
 * Runs the dialog for opening a case, taking over data or picking a sample case: a list on the
 * left switches between stacked pages. The constructor first collects the file lists, then builds
 * the pages from them, and adds the button bar last. The dialog ends in one of two ways: a path is
 * kept in m_Ergebnis and the dialog accepts, or it accepts after a page started the work or while
 * an action is queued for the main window. The cloud has one row but two stacked pages, login and
 * files, and the login state decides which is shown.
 */
#include "opendialog.h"
#include "cloudfilepage.h"
#include "cloudloginpage.h"
#include "lastfilepage.h"
#include "musterfallpage.h"
#include "opendialogitemdelegate.h"
#include "opendialogpages.h"
#include "opendialogrules.h"
#include "ordnerpage.h"
#include "takeoverpages.h"
#include "mainapp/rsdromainwindow.h"
#include "QorSdkCore/customevent.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include "QorSdkCore/knowniconnames.h"
#include "QorSdkGui/button.h"
#include "QorSdkGui/hairline.h"
#include "QorSdkGui/icon.h"
#include "QorSdkGui/iconbutton.h"
#include "QorSdkGui/palette.h"
#include "kcore20/casefile/filelistsorting.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/modititle.h"
#include "kcore20/text/rsglobalpath.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/options/rsoptiongroup.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/parser/replacedefbase.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "kgui20/dialogs/rsmessages.h"
#include "kgui20/mainwindow/rsprofilechangeaction.h"
#include "kgui20/dialogs/filterlist.h"
#include "kcore20/options/venoini.h"
#include "qorplatformapi512/folders.h"
#include "kgui20/help/venohelp.h"
#include "kgui20/dataview/verwaltung.h"
#include "qorplatformapi512/testflags.h"
#include <QDebug>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMetaObject>
#include <QShortcut>
#include <QStackedWidget>
#include <algorithm>

namespace {
// Keeps the entries with cloud file id 0, in their order. The two selection types use it, as their
// file page hands back only a path and has no way to pass on a cloud file.
QList<qorDateiXmlEntry> localOnly(const QList<qorDateiXmlEntry>& list)
{
    QList<qorDateiXmlEntry> out;
    for (const qorDateiXmlEntry& e : list)
        if (e.getCloudFileId() == 0)
            out << e;
    return out;
}
} // namespace

OpenDialog::OpenDialog(PROGRAM_MODE mode, OpenDialog::Type type, QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_Mode(mode)
    , m_Type(type)
{
    setObjectName(QStringLiteral("OpenDialog"));
    // While this attribute is set, accept, reject and close all delete the dialog, and exec does
    // so before it returns. The chosen path has to be fetched before that.
    setAttribute(Qt::WA_DeleteOnClose);
    m_DateiXml = qorDateiXml::instance();
    m_DateiXmlLastYear = qorDateiXml::instanceLastYear();
    // A registry counts only if it exists and reports no error. Otherwise its files are not
    // queried and the page that would list them is not offered.
    m_DateiXmlUsable = m_DateiXml && m_DateiXml->lastError() == 0;
    m_DateiXmlLastYearUsable = m_DateiXmlLastYear && m_DateiXmlLastYear->lastError() == 0;

    if (type == TYPE_MUSTERFALL)
        setWindowTitle(QStringLiteral("Musterfall öffnen"));
    else if (type == TYPE_DUE || type == TYPE_DUE_AUSWAHL)
        setWindowTitle(QOR::global::rs_modi2ModiTitle_pur(mode) + QStringLiteral(" - Datenübernahme"));
    else
        setWindowTitle(QOR::global::rs_modi2ModiTitle_pur(mode) + QStringLiteral(" öffnen"));

    // Has to run before buildPages, which decides by these lists whether some pages are offered
    // and copies the lists into them.
    buildLists();

    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_PageList = new QListWidget(this);
    m_PageList->setObjectName(QStringLiteral("OpenDialogPageList"));
    m_PageList->setFrameShape(QFrame::NoFrame);
    m_PageList->setItemDelegate(new OpenDialogItemDelegate(this));
    m_PageList->setMouseTracking(true);
    m_PageList->setFocusPolicy(Qt::NoFocus);
    m_Pages = new QStackedWidget(this);
    m_Pages->setAutoFillBackground(true);

    buildPages();

    m_PageList->viewport()->setAttribute(Qt::WA_Hover);
    // The width follows the widest row but is at least 220: a hint of 180 gives 220, a hint of 260
    // stays 260. The rows must exist by now, or the hint says nothing about them.
    m_PageList->setFixedWidth(qMax(220, m_PageList->sizeHintForColumn(0)));
    grid->addWidget(m_PageList, 0, 0);
    const bool velmo = QOR::global::GetGlobal()->isVELMOVersion();
    // With the separating line the pages move to column 2, without it they sit in column 1. The
    // button bar copes with both, as it spans all columns.
    if (velmo && type != TYPE_MUSTERFALL) {
        auto* line = new QOR::HairLine(Qt::Vertical, this);
        line->setColor(QStringLiteral("COLOR_DIALOG_HAIRLINE"));
        line->setWeight(1);
        grid->addWidget(line, 0, 1);
        grid->addWidget(m_Pages, 0, 2);
    } else {
        grid->addWidget(m_Pages, 0, 1);
    }

    // The first row is current before changePage is connected: the stack shows its first page.
    m_PageList->setCurrentRow(0);
    connect(m_PageList, &QListWidget::currentItemChanged, this, &OpenDialog::changePage);

    buildButtonBar();

    m_Pages->setMinimumWidth(580);
    setMinimumHeight(595);
    if (type == TYPE_MUSTERFALL)
        m_PageList->hide();

    // Comes after the widgets are in place, because the sizeHint passed along depends on them. The
    // destructor saves under the same key.
    rsProfileChangeAction::restoreWidgetGeometry(this, geometryKey(),
                                                 rsPlacement(QPoint(0, 0), sizeHint(), Qt::WindowNoState, 2));

    // Unlike the first selection above, this one reaches changePage, which uses m_HelpButton. It
    // therefore has to stay behind buildButtonBar.
    if ((!m_RecentList.isEmpty() || !m_PrevYearList.isEmpty()) && (type == TYPE_OEFFNEN || type == TYPE_DUE)
        && QOR::global::GetGlobal()->isBusinessVersion())
        m_PageList->setCurrentRow(1);

    updatePalettes();

    // A shortcut is normally matched before the focused widget receives the key press, so Escape
    // closes the dialog from wherever the focus is.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QDialog::reject);
}

// Saving here covers every way of closing the dialog.
OpenDialog::~OpenDialog() { rsProfileChangeAction::saveWidgetGeometry(this, geometryKey()); }

// The sample case dialog hides its page list and so remembers a geometry of its own; the other
// types share one.
QString OpenDialog::geometryKey() const
{
    return m_Type == TYPE_MUSTERFALL ? QStringLiteral("opendialog_muster_position") : QStringLiteral("opendialog_position");
}

// Fills either m_RecentList for the opening types or m_PrevYearList and m_DueFolders for the
// takeover types. For sample cases all three stay as they are.
void OpenDialog::buildLists()
{
    if (m_Type == TYPE_OEFFNEN || m_Type == TYPE_OEFFNEN_AUSWAHL) {
        if (m_DateiXmlUsable) {
            m_RecentList = m_DateiXml->getEntries(m_Mode, false, qorDateiXml::SortOrder(0));
            // Filtering comes before the cut to 20. With 25 entries, 10 of them in the cloud, all
            // 15 local ones remain; cutting first could leave only 10.
            if (m_Type == TYPE_OEFFNEN_AUSWAHL)
                m_RecentList = localOnly(m_RecentList);
            if (!m_RecentList.isEmpty())
                m_RecentList = m_RecentList.mid(0, 20);
        }
        return;
    }
    if (m_Type != TYPE_DUE && m_Type != TYPE_DUE_AUSWAHL)
        return;

    if (m_DateiXmlLastYearUsable) {
        m_PrevYearList = m_DateiXmlLastYear->getEntries(m_Mode, !QOR::global::programIsNotAppStore(), qorDateiXml::SortOrder(0));
        qDebug() << "m_PrevYearList.count: " << m_PrevYearList.count();
        // Other modes can supply files for this one too. The rules name them, asking through the
        // callback which modes are available, and say for each whether last year's or the current
        // registry holds the files.
        const auto additions = OpenDialogRules::prevYearAdditions(m_Mode, [](PROGRAM_MODE m) {
            return QOR::Project::isModiAvailable(m);
        });
        for (const OpenDialogRules::Source& s : additions) {
            qorDateiXml* registry = s.lastYear ? m_DateiXmlLastYear : m_DateiXml;
            // Checked for each source, since the current registry can be missing or faulty even
            // though last year's is usable.
            if (registry && registry->lastError() == 0)
                m_PrevYearList += registry->getEntries(s.mode, false, qorDateiXml::SortOrder(0));
        }
        if (m_Type == TYPE_DUE_AUSWAHL)
            m_PrevYearList = localOnly(m_PrevYearList);
        // The additions were appended in blocks, so the whole list is sorted before the cut. With
        // 20 own entries and 5 additions, an unsorted cut would drop all 5, however they rank.
        std::sort(m_PrevYearList.begin(), m_PrevYearList.end(), QOR::FileListSorting(1, 2));
        if (!m_PrevYearList.isEmpty())
            m_PrevYearList = m_PrevYearList.mid(0, 20);
    }

    // The folders come from the options and not from a registry, so they are read even when last
    // year's registry is unusable.
    const rsOptionGroup group(QStringLiteral("LastDueDirectoriesList"), QString());
    // The array items are counted from 1, so the size itself is the last valid index.
    for (int i = 1; i <= group.getArraySize(); ++i) {
        if (PROGRAM_MODE(group.getArrayItemData(i, QStringLiteral("LastDueDirectoriesListModi")).toInt()) != m_Mode)
            continue;
        const QDir dir(group.getArrayItemData(i, QStringLiteral("LastDueDirectoriesListDir")).toString());
        // Folders noted for another mode were skipped above, and those that no longer exist are
        // left out here without a message.
        if (dir.exists())
            m_DueFolders << dir;
    }
}

// Adds a page together with its row and notes the page's stack index in the row. Row number and
// stack index are not the same: if the cloud is row 1, its login page has index 1 and its file
// page index 2, so the next row, 2, belongs to index 3.
QListWidgetItem* OpenDialog::addPage(QWidget* page, const QString& text, const QString& icon)
{
    auto* item = new QListWidgetItem(QOR::Icon(icon, 0), text);
    m_PageList->addItem(item);
    const int index = m_Pages->addWidget(page);
    item->setData(Qt::UserRole, index);
    return item;
}

// Creates the pages in the order the rules return them, which is also the order of the rows, and
// connects each page's closing signal to the way the dialog has to end for it.
void OpenDialog::buildPages()
{
    using OpenDialogRules::Page;
    OpenDialogRules::PageFacts facts;
    facts.recentListUsable = m_DateiXmlUsable && !m_RecentList.isEmpty();
    facts.prevYearListUsable = m_DateiXmlLastYearUsable && !m_PrevYearList.isEmpty();
    facts.cloudActive = rsZuzudiDozarUtils::isCloudActive();
    facts.testFlags = QOR::global::rs_getTestFlags();
    const bool due = m_Type == TYPE_DUE || m_Type == TYPE_DUE_AUSWAHL;

    for (Page kind : OpenDialogRules::pages(m_Type, m_Mode, facts)) {
        switch (kind) {
        case Page::RecentFiles:
        case Page::PrevYearFiles: {
            const bool prev = kind == Page::PrevYearFiles;
            // Only the plain types let the page start the work itself. In the selection types the
            // page reports the path instead.
            auto* page = new LastFilePage(prev ? m_Type == TYPE_DUE : m_Type == TYPE_OEFFNEN, prev, m_Mode,
                                          prev ? m_PrevYearList : m_RecentList, m_Pages);
            addPage(page, prev ? QStringLiteral("Zuletzt verwendet") : QStringLiteral("Zuletzt verwendete Dateien"),
                    QOR::KnownIconNames::HISTORY());
            // canClose without a path means the page has already started the open, so accepting is
            // enough and m_Ergebnis is left alone. The overload with a path delivers the dialog's
            // result.
            connect(page, qOverload<>(&LastFilePage::canClose), this, &QDialog::accept);
            connect(page, qOverload<const QString&>(&LastFilePage::canClose), this, &OpenDialog::setErgebnis);
            break;
        }
        case Page::Ordner: {
            auto* page = due ? new OrdnerPage(m_PrevYearList, m_DueFolders, m_Type == TYPE_DUE, true, m_Pages)
                             : new OrdnerPage(m_RecentList, QList<QDir>(), m_Type == TYPE_OEFFNEN, false, m_Pages);
            QListWidgetItem* item = addPage(page, QStringLiteral("Computer"), QOR::KnownIconNames::ORDNER());
            // Kept so that selectComputerPage can find the row, whose position depends on the
            // pages added before it.
            m_ComputerRow = m_PageList->row(item);
            connect(page, &OrdnerPage::canClose, this, &OpenDialog::closeUndOeffneWeitere);
            connect(page, &OrdnerPage::sendOrdner, this, &OpenDialog::openFileDialog);
            break;
        }
        case Page::Cloud: {
            auto* login = new CloudLoginPage(this);
            addPage(login, rs_replaceMacroText(QStringLiteral("$TR(ORVIK_WEB)")), QOR::KnownIconNames::ORVIKWEBDATEIOEFFNEN());
            m_CloudLoginIndex = m_Pages->indexOf(login);
            connect(login, &CloudLoginPage::loggedIn, this, &OpenDialog::loginToCloud);
            m_CloudFilePage = new CloudFilePage(m_Mode, this);
            // The file page gets no row and must directly follow the login page in the stack:
            // changePage and loginToCloud reach it as m_CloudLoginIndex + 1. A page added between
            // the two would be shown in its place.
            m_Pages->addWidget(m_CloudFilePage);
            connect(m_CloudFilePage, &CloudFilePage::canClose, this, &OpenDialog::closeUndOeffneAusCloud);
            break;
        }
        case Page::Musterfall: {
            auto* page = new MusterFallPage(m_Mode, m_Pages);
            addPage(page, QStringLiteral("Musterfälle"), QOR::KnownIconNames::MUSTERFALL());
            connect(page, &MusterFallPage::canClose, this, &QDialog::accept);
            break;
        }
        case Page::Lirapax: {
            auto* page = new LirapaxPage(m_Mode, m_Pages);
            addPage(page, QStringLiteral("Lirapax"), QOR::KnownIconNames::LIRAPAX());
            connect(page, &LirapaxPage::canClose, this, &QDialog::accept);
            break;
        }
        case Page::Palu: {
            auto* page = new PaluPage(m_Mode, m_Pages);
            addPage(page, QStringLiteral("ElsterFormular"), QOR::KnownIconNames::ANDERE_VEZAVEPROGRAMME());
            connect(page, &PaluPage::canClose, this, &QDialog::accept);
            break;
        }
        case Page::Stapel: {
            auto* page = new StapelPage(m_Pages);
            addPage(page, QStringLiteral("Stapeldatenübernahme"), QOR::KnownIconNames::DATENUEBERNAHME());
            connect(page, &StapelPage::canClose, this, &OpenDialog::closeUndStapel);
            break;
        }
        }
    }
}

void OpenDialog::buildButtonBar()
{
    m_ButtonBar = new QWidget(this);
    m_ButtonBar->setAutoFillBackground(true);
    auto* bar = new QHBoxLayout(m_ButtonBar);
    bar->setContentsMargins(10, 10, 10, 10);

    const bool velmo = QOR::global::GetGlobal()->isVELMOVersion();
    m_HelpButton = new QOR::IconButton(velmo ? 0 : 3, m_ButtonBar);
    m_HelpButton->setText(m_Type == TYPE_MUSTERFALL ? QOR::KnownButtonStrings::Hilfe() : QOR::KnownButtonStrings::DateienFinden());
    m_HelpButton->setFocusPolicy(Qt::NoFocus);
    m_HelpButton->setIconName(velmo ? QOR::KnownIconNames::HILFE() : QOR::KnownIconNames::HILFE_HELL());
    connect(m_HelpButton, &QAbstractButton::clicked, this, &OpenDialog::openHelp);

    auto* cancel = new QOR::Button(QOR::KnownButtonStrings::Abbrechen(), this);
    cancel->setObjectName(QStringLiteral("OpenDialogCancel"));
    cancel->setProperty("buttonStyle", 7);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);

    bar->addWidget(m_HelpButton);
    bar->addStretch();
    bar->addWidget(cancel);

    // The cast relies on the constructor having installed the grid already. A column span of -1
    // reaches to the last column, so the bar fits the layout with two columns as well as the one
    // with three.
    auto* grid = static_cast<QGridLayout*>(layout());
    if (velmo) {
        auto* line = new QOR::HairLine(Qt::Horizontal, this);
        line->setColor(QStringLiteral("COLOR_DIALOG_HAIRLINE"));
        line->setWeight(1);
        grid->addWidget(line, 1, 0, 1, -1);
        grid->addWidget(m_ButtonBar, 2, 0, 1, -1);
    } else {
        grid->addWidget(m_ButtonBar, 1, 0, 1, -1);
    }
}

QWidget* OpenDialog::currentPage() const { return m_Pages ? m_Pages->currentWidget() : nullptr; }

// Shows the page of the selected row. The cloud row leads to the login page or, when the account
// is logged in, to the file page behind it, which is filled at that moment; fillFileList returns
// at once if its list is already loaded.
void OpenDialog::changePage(QListWidgetItem* current)
{
    // The list reports null when no row is current any more; the page shown then stays.
    if (!current)
        return;
    const int i = current->data(Qt::UserRole).toInt();
    if (i == m_CloudLoginIndex && rsCloudAccessManager::getInstance()->isLoggedIn()) {
        if (m_CloudFilePage)
            m_CloudFilePage->fillFileList(m_Type == TYPE_DUE);
        m_Pages->setCurrentIndex(i + 1);
    } else {
        m_Pages->setCurrentIndex(i);
    }
    // The button's text has to follow the same test as openHelp, which picks between the sample
    // case help and the search for files.
    const bool muster = currentPage() && currentPage()->inherits("MusterFallPage");
    m_HelpButton->setText(muster ? QOR::KnownButtonStrings::Hilfe() : QOR::KnownButtonStrings::DateienFinden());
    if (muster)
        m_HelpButton->show();
}

// Ends the dialog and hands an action to the main window. The %1 in the action becomes the mode in
// decimal, so mode 0x200 turns "Backstage.Modi(%1).Stapel" into "Backstage.Modi(512).Stapel". The
// call is queued, so the action does not run inside the signal of the page that is being closed.
void OpenDialog::closeAndAct(const QString& action)
{
    OpenDialogPages::closeDialogStack();
    accept();
    if (QWidget* main = OpenDialogPages::mainWidget())
        QMetaObject::invokeMethod(main, "backstageAction", Qt::QueuedConnection, Q_ARG(QString, action.arg(m_Mode)));
}

void OpenDialog::closeUndOeffneWeitere()
{
    if (QWidget* main = OpenDialogPages::mainWidget())
        if (main->property("PathFromOpenDialog").toString().isEmpty())
            main->setProperty("PathFromOpenDialog", QStringLiteral(" "));
    closeAndAct(m_Type == TYPE_DUE ? QStringLiteral("Backstage.Modi(%1).DueWeitere")
                                   : QStringLiteral("Backstage.Modi(%1).OeffnenWeitere"));
}

// The file itself is already in the main window's CloudFileFromOpenDialog property, set by the
// page before it emitted canClose. The action adds only the mode and whether to open or take over.
void OpenDialog::closeUndOeffneAusCloud()
{
    closeAndAct(m_Type == TYPE_OEFFNEN ? QStringLiteral("Backstage.Zuzudidozar.Modi(%1).OpenFile")
                                       : QStringLiteral("Backstage.Zuzudidozar.Modi(%1).Due"));
}

void OpenDialog::closeUndStapel() { closeAndAct(QStringLiteral("Backstage.Modi(%1).Stapel")); }

// The cloud row is still the current one after the login, so no row change calls changePage and
// the switch to the file page has to be made here.
void OpenDialog::loginToCloud()
{
    if (m_CloudFilePage)
        m_CloudFilePage->fillFileList(m_Type == TYPE_DUE);
    m_Pages->setCurrentIndex(m_CloudLoginIndex + 1);
}

void OpenDialog::openHelp()
{
    if (currentPage() && currentPage()->inherits("MusterFallPage")) {
        QOR::VenoHelp::call(QOR::global::GetGlobal()->getveno_hlp(), 2, QStringLiteral("tech/musterfall.html"));
        return;
    }
    // In contrast to closeAndAct this calls the main window directly and leaves the dialog open.
    if (auto* main = qobject_cast<rsDroMainWindow*>(OpenDialogPages::mainWidget()))
        main->backstageAction(QStringLiteral("Backstage.Modi(%1).WorkshopDateiFinden").arg(m_Mode));
}

void OpenDialog::setErgebnis(const QString& path)
{
    // Stored before accept, because whoever reacts to the accepted dialog may read the path right
    // away.
    m_Ergebnis = path;
    accept();
}

void OpenDialog::selectComputerPage()
{
    if (m_ComputerRow > 0)
        m_PageList->setCurrentRow(m_ComputerRow);
}

void OpenDialog::updatePalettes()
{
    if (m_PageList)
        rs_setPalette(m_PageList, QStringLiteral("PALETTE_NAVITREE"), true);
    if (m_Pages)
        rs_setPalette(m_Pages, QStringLiteral("PALETTE_CENTRAL_VIEWER"), true);
    if (m_ButtonBar)
        rs_setPalette(m_ButtonBar, QStringLiteral("PALETTE_BUTTON_BAR"), true);
}

// When the interface mode changes, the palettes are set again by name. The event ends here and
// does not reach QDialog.
bool OpenDialog::event(QEvent* e)
{
    if (e->type() == QOR::CustomEvent::InterfaceModeChange) {
        updatePalettes();
        return true;
    }
    return QDialog::event(e);
}

// Lets the user choose a file and accepts the dialog only with one that exists and can be read.
// The chooser starts in a folder worked out by the rules from the given folder, the kind and the
// facts gathered below.
void OpenDialog::openFileDialog(const QString& folder)
{
    const int kind = OpenDialogRules::fofVer(m_Type);

    // The list of file types depends on the mode: build it in the dialog's mode.
    const unsigned long noted = QOR::Project::getCurrentModi();
    QOR::Project::setCurrentModi(m_Mode);
    QOR::filterList types = rsCommonApplication::getFileOpenTypes(kind);
    types.erzeugeSummenElement(QOR::fileFilter::getFilter(35, 0), true);
    const QString filter = types.getFilter();
    // The current mode is shared by the whole program, so it has to be put back before anything
    // else runs. A return added between the two calls would leave the dialog's mode in force.
    QOR::Project::setCurrentModi(noted);

    // The case-file folder becomes the current directory.
    const QString caseFolder = QOR::global::GetGlobal()->getSaveDir();
    // The appended "." makes the case folder itself the directory part of the path that is passed
    // on.
    rs_makeFileDirCurrentDir(QDir(caseFolder).filePath(QStringLiteral(".")));
    const QString title = OpenDialogRules::chooserTitle(kind);

    OpenDialogRules::StartFacts facts;
    // These facts are looked up for kind 2 alone; in other kinds they keep their defaults. Whether
    // the Vorjahr option exists is passed separately from its value, so that a missing option can
    // be told from an empty one.
    if (kind == 2) {
        if (rsCommonMainWindow* main = rs_getCommonMainWindow())
            if (VenoIni* ini = main->getIniPtr())
                facts.lastImportedProject = ini->getString(QStringLiteral("LastImportedProject"), QString());
        facts.hasVorjahrSaveDir = rsOptionsGlobal::getInstance()->hasOption(QStringLiteral("SaveDir"), QStringLiteral("Vorjahr"));
        facts.vorjahrSaveDir = rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("SaveDir"), QStringLiteral("Vorjahr"));
    }
    // The last project matters only if no folder was given. The cast also yields null when there
    // is no main window, and the fact then stays empty.
    if (folder.isEmpty())
        if (auto* project = dynamic_cast<rsProjectMainWindow*>(rs_getCommonMainWindow()))
            facts.lastProject = project->getLastProject(1);
    facts.isCloudCase = &rsZuzudiDozarUtils::isZuzudiDozarFall;
    facts.defaultFileDir = caseFolder;
    const QString start = OpenDialogRules::chooserStartFolder(folder, kind, facts);

    m_Ergebnis = rsFileDialog::getOpenFileName(this, title, start, filter, nullptr, QFileDialog::Options());
    // Cancelling the chooser returns an empty path, which skips the checks and leaves the dialog
    // open.
    if (!m_Ergebnis.isEmpty()) {
        const QFileInfo info(m_Ergebnis);
        // Existence is tested first, because a missing file is not readable either and would
        // otherwise be reported as being in use.
        if (!info.exists()) {
            m_Ergebnis.clear();
            rsError(this,
                    QStringLiteral("Die angegebene Datei existiert nicht oder der Dateiname enthält ungültige Zeichen.<br><br>"
                                   "Bitte überprüfen Sie den Dateipfad oder benennen die Datei um."),
                    QStringLiteral("Fehler"), 0x2000);
        } else if (!info.isReadable()) {
            m_Ergebnis.clear();
            rsError(this, QStringLiteral("Die angegebene Datei wird bereits bearbeitet und kann nicht gelesen werden."),
                    QStringLiteral("Fehler"), 0x2000);
        }
    }
    // A path that failed a check has been cleared above, so the dialog stays open for another
    // choice.
    if (!m_Ergebnis.isEmpty())
        accept();
}
