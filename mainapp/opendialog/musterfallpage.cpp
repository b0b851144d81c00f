/*
 * Shows the sample cases as a grid of buttons and starts the one that is clicked. The click turns
 * the button's kind into the path of a configuration file, stores that path where the open request
 * can find it, and places the request between MusterfallStart::begin and requested. The closing
 * canClose makes the dialog accept.
 */
#include "musterfallpage.h"
#include "musterfallstart.h"
#include "opendialogpages.h"
#include "opendialogrules.h"
#include "mainapp/rsdromainwindow.h"
#include "QorSdkGui/label.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "kgui20/backstage/rscloudfilegridwidget.h"
#include "kgui20/backstage/rsfilebutton.h"
#include <QVBoxLayout>

MusterFallPage::MusterFallPage(PROGRAM_MODE mode, QWidget* parent)
    : QWidget(parent)
    , m_Mode(mode)
{
    setObjectName(QStringLiteral("MusterFallPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 5, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(OpenDialogPages::caption(QStringLiteral("Musterfälle"), this, 20));
    m_FileGrid = new rsCloudFileGridWidget(0, this);
    m_FileGrid->setContentsMargins(20, 2, 2, 20);
    m_FileGrid->setMusterfaelle();
    connect(m_FileGrid, &rsCloudFileGridWidget::buttonClicked, this, &MusterFallPage::buttonClicked);
    layout->addWidget(m_FileGrid);
    // The filler takes the spare height, so the grid stays at the top.
    auto* filler = new QWidget(this);
    filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(filler);
}

QString MusterFallPage::configurationFile(int kind)
{
    const QString name = OpenDialogRules::musterfallFileName(kind);
    // An empty name is not passed on, so an unknown kind cannot turn into a path in the resource
    // folder.
    return name.isEmpty() ? QString() : QOR_ApplicationDirectories::getFilenameInResourceDir(name);
}

void MusterFallPage::buttonClicked(QAbstractButton* button)
{
    auto* fileButton = dynamic_cast<rsFileButton*>(button);
    if (!fileButton)
        return;
    const int kind = fileButton->getMusterfallType();
    // Kinds outside 1 to 5, such as 0, leave the dialog open and all options untouched.
    if (kind < 1 || kind > 5)
        return;
    OpenDialogPages::closeDialogStack();
    const QString path = configurationFile(kind);
    OpenDialogPages::setPrivateOption(QStringLiteral("DatenuebernahmeDateiAusProgrammAuswahl"), path);
    rsDroMainWindow* main = OpenDialogPages::mainWindow();
    if (!main)
        return;
    main->setProperty("MusterfallType", kind);
    OpenDialogPages::writeLastProject(path);
    OpenDialogPages::closeDialogStack();
    // The sample-case mark is set only now that the open starts, and taken back when no load follows.
    MusterfallStart* start = MusterfallStart::begin(main);
    // The call has to be direct. If it were queued, the check queued by requested() would run
    // before the open command was even posted, and the mark would be taken back too early.
    OpenDialogPages::handleModiSelection(main, m_Mode, 1316, Qt::DirectConnection);
    start->requested();
    emit canClose();
}
