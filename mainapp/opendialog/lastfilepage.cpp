/*
 * Shows a given list of case files as buttons and decides what a click leads to. Without m_Direkt
 * the page only reports the path through canClose(path). With it the page starts the work itself:
 * a local file goes through openFile, a cloud file through a main window property and a queued
 * backstageAction, and the canClose without a path just ends the dialog.
 */
#include "lastfilepage.h"
#include "opendialogpages.h"
#include "mainapp/rsdromainwindow.h"
#include "QorSdkGui/label.h"
#include "kcore20/cloud/cloudfile.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kgui20/backstage/rscloudfilegridwidget.h"
#include "kgui20/backstage/rsfilebutton.h"
#include <QFileInfo>
#include <QMetaObject>
#include <QScrollArea>
#include <QVBoxLayout>

LastFilePage::LastFilePage(bool direkt, bool datenuebernahme, PROGRAM_MODE mode, const QList<qorDateiXmlEntry>& entries,
                           QWidget* parent)
    : QWidget(parent)
    , m_Direkt(direkt)
    , m_Datenuebernahme(datenuebernahme)
    , m_Mode(mode)
{
    setObjectName(QStringLiteral("LastFileListPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 5, 0, 20);
    layout->setSpacing(10);
    layout->addWidget(OpenDialogPages::caption(QStringLiteral("Zuletzt verwendete Dateien"), this, 20));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    m_FileGrid = new rsCloudFileGridWidget(0, scroll);
    m_FileGrid->setContentsMargins(20, 2, 2, 10);

    // Entries with a cloud account name are left out while the cloud is inactive. Local entries
    // have an empty name and stay in either case.
    const bool cloudActive = rsZuzudiDozarUtils::isCloudActive();
    QList<qorDateiXmlEntry> shown;
    for (const qorDateiXmlEntry& e : entries)
        if (cloudActive || e.cloudAccountName().isEmpty())
            shown << e;
    m_FileGrid->setFileList(shown, m_Datenuebernahme);
    connect(m_FileGrid, &rsCloudFileGridWidget::buttonClicked, this, &LastFilePage::buttonClickedFromXMLFiles);

    scroll->setWidget(m_FileGrid);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll);
}

void LastFilePage::buttonClickedFromXMLFiles(QAbstractButton* button)
{
    auto* fileButton = dynamic_cast<rsFileButton*>(button);
    if (!fileButton)
        return;
    const qorDateiXmlEntry entry = fileButton->getXmlEntry();
    const QString path = entry.getFilePath();
    if (!m_Direkt) {
        emit canClose(path);
        return;
    }
    // Both an id above 0 and an account name are needed for the cloud route. An entry with id 7
    // but no account name is handled as a local file and has to exist on disk.
    const bool cloud = entry.getCloudFileId() > 0 && !entry.cloudAccountName().isEmpty();
    if (!cloud) {
        // A file that has since been moved or deleted ends the click here, and the dialog stays
        // open.
        if (!QFileInfo::exists(path))
            return;
        OpenDialogPages::closeDialogStack();
        openFile(path);
        emit canClose();
        return;
    }

    const cloudFile file = entry.toCloudFile();
    const PROGRAM_MODE entryMode = entry.getProgrammMode();
    QWidget* main = OpenDialogPages::mainWidget();
    if (main)
        main->setProperty("CloudFileFromOpenDialog", QVariant::fromValue(file));
    emit canClose();
    // A takeover names the mode of this page, a plain open the mode stored with the entry. The
    // number is written in decimal: m_Mode 0x200 gives "Backstage.Zuzudidozar.Modi(512).Due".
    const QString action = m_Datenuebernahme
        ? QStringLiteral("Backstage.Zuzudidozar.Modi(%1).Due").arg(m_Mode, 0, 10, QLatin1Char(' '))
        : QStringLiteral("Backstage.Zuzudidozar.Modi(%1).OpenFile").arg(entryMode, 0, 10, QLatin1Char(' '));
    if (main)
        QMetaObject::invokeMethod(main, "backstageAction", Qt::QueuedConnection, Q_ARG(QString, action));
}

void LastFilePage::openFile(const QString& path)
{
    OpenDialogPages::setPrivateOption(QStringLiteral("DatenuebernahmeDateiAusProgrammAuswahl"), path);
    rsDroMainWindow* main = OpenDialogPages::mainWindow();
    if (!main)
        return;
    if (!m_Datenuebernahme) {
        // The request below carries only the mode and the command, not the path, so the path has
        // to be stored before it.
        OpenDialogPages::writeLastProject(path);
        OpenDialogPages::handleModiSelection(main, m_Mode, 1316, Qt::QueuedConnection);
        return;
    }
    // Clearing first keeps the path of an earlier takeover from staying behind in modes other than
    // the two that fill the option.
    OpenDialogPages::setPrivateOption(QStringLiteral("DUEASSI_FALLNAME"), QString());
    if (m_Mode == 0x200 || m_Mode == 0x4000000)
        OpenDialogPages::setPrivateOption(QStringLiteral("DUEASSI_FALLNAME"), path);
    QMetaObject::invokeMethod(main, "startDueAuswahl", Qt::QueuedConnection, Q_ARG(PROGRAM_MODE, m_Mode),
                              Q_ARG(QString, path));
}
