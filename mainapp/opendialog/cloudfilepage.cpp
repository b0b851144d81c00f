/*
 * Lists the cloud files that fit the page's program mode and reports the one that is picked. The
 * constructor builds only the caption; fillFileList does the loading and then adds a scrolling
 * grid of file buttons, a text for an empty list, or the error view, whose button runs
 * fillFileList again. A click on a file goes out through a property of the main window, followed
 * by canClose, on which the dialog starts the matching action.
 */
#include "cloudfilepage.h"
#include "opendialogpages.h"
#include "opendialogrules.h"
#include "QorSdkGui/button.h"
#include "QorSdkGui/label.h"
#include "kcore20/cloud/cloudfile.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kgui20/backstage/rscloudfilegridwidget.h"
#include "kgui20/backstage/rsfilebutton.h"
#include <QScrollArea>
#include <QVBoxLayout>

CloudFilePage::CloudFilePage(PROGRAM_MODE mode, QWidget* parent)
    : QWidget(parent)
    , m_Mode(mode)
{
    setObjectName(QStringLiteral("CloudFilePage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 5, 0, 20);
    m_layout->setSpacing(10);
    m_layout->addWidget(OpenDialogPages::caption(rs_replaceMacroText(QStringLiteral("$TR(ORVIK_WEB)")), this, 20));
}

void CloudFilePage::fillFileList(bool takeover)
{
    // The flag is set only at the end of a load without error. A second call after success
    // therefore adds no second grid to m_layout, while a failed load can be repeated. The takeover
    // value of the first successful call decides what the page shows from then on.
    if (m_Geladen)
        return;
    const auto type = rsCloudAccessManager::FilterType(OpenDialogRules::cloudFileType(m_Mode));
    const auto filter = rsCloudAccessManager::Filter(OpenDialogRules::cloudFilter(takeover, m_Mode));
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    QList<cloudFile> files;
    const rsCloudAccessManager::Error error = cloud->loadFileList(files, filter, type);
    if (!error.isOk()) {
        // A failed load is no empty storage: say what went wrong and let the user try again.
        showError(error.title(), error.text(), takeover);
        return;
    }
    // These entries are appended before the check for an empty list, so in this mode the empty
    // text appears only when both lists have nothing.
    if (m_Mode == 0x20000 && takeover)
        files += cloud->getLastFileList(rsCloudAccessManager::Filter(2), rsCloudAccessManager::FilterType(1));

    if (!files.isEmpty()) {
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFocusPolicy(Qt::NoFocus);
        m_grid = new rsCloudFileGridWidget(0, scroll);
        m_grid->setContentsMargins(20, 2, 2, 10);
        connect(m_grid, &rsCloudFileGridWidget::buttonClicked, this, &CloudFilePage::buttonClicked);
        scroll->setWidget(m_grid);
        scroll->setWidgetResizable(true);
        m_layout->addWidget(scroll);
        m_grid->setFileList(files, rsCloudFileDialog::Type(0), true);
    } else {
        const QString text = takeover
            ? QStringLiteral("<span style=\"color:$COLOR(COLOR_TEXT_GRAY); font-size:18px\">Sie haben keine Dateien in "
                             "$TR(ORVIK_WEB) $TR(gespeichert), die übernommen werden könnten.</span>")
            : QStringLiteral("<span style=\"color:$COLOR(COLOR_TEXT_GRAY); font-size:18px\">Sie haben keine Dateien in "
                             "$TR(ORVIK_WEB) $TR(gespeichert), die geöffnet werden könnten.</span>");
        auto* label = new QOR::Label(rs_replaceMacroText(text), this);
        label->setObjectName(QStringLiteral("CloudFilePageEmpty"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        // The stretches of 2 above and 3 below put the text a little higher than the middle.
        m_layout->addStretch(2);
        m_layout->addWidget(label);
        m_layout->addStretch(3);
    }
    m_Geladen = true;
}

void CloudFilePage::showError(const QString& title, const QString& text, bool takeover)
{
    // An error view is still there when the page is opened again after a failure without using the
    // retry button. Deleting it also takes it out of m_layout, and deleting null does nothing.
    delete m_error;
    m_error = new QWidget(this);
    m_error->setObjectName(QStringLiteral("CloudFilePageError"));
    auto* box = new QVBoxLayout(m_error);
    auto* heading = new QOR::Label(title, m_error);
    heading->setObjectName(QStringLiteral("CloudFilePageErrorTitle"));
    heading->setAlignment(Qt::AlignCenter);
    auto* message = new QOR::Label(text, m_error);
    message->setObjectName(QStringLiteral("CloudFilePageErrorText"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    auto* retry = new QOR::Button(QStringLiteral("Erneut versuchen"), m_error);
    retry->setObjectName(QStringLiteral("CloudFilePageRetry"));
    // This runs inside the clicked signal of a button that belongs to m_error, so the view may
    // only be deleted later. The pointer is cleared before the new load, because a second failure
    // enters showError, whose delete would otherwise destroy the sending button at once.
    connect(retry, &QAbstractButton::clicked, this, [this, takeover]() {
        m_error->hide();
        m_error->deleteLater();
        m_error = nullptr;
        fillFileList(takeover);
    });
    box->addStretch(2);
    box->addWidget(heading);
    box->addWidget(message);
    box->addWidget(retry, 0, Qt::AlignHCenter);
    box->addStretch(3);
    m_layout->addWidget(m_error, 1);
}

void CloudFilePage::buttonClicked(QAbstractButton* button)
{
    auto* fileButton = dynamic_cast<rsFileButton*>(button);
    QWidget* main = OpenDialogPages::mainWidget();
    // The property has to be set before canClose is emitted: the dialog's slot closes the dialog
    // and queues an action that names only the mode, not the file.
    if (fileButton && main)
        main->setProperty("CloudFileFromOpenDialog", QVariant::fromValue(fileButton->getCloudFile()));
    emit canClose();
}
