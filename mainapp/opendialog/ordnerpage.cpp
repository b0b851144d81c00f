#include "ordnerpage.h"
#include "opendialogpages.h"
#include "opendialogrules.h"
#include "mainapp/rsdromainwindow.h"
#include "QorSdkCore/knowniconnames.h"
#include "QorSdkGui/icon.h"
#include "QorSdkGui/label.h"
#include "QorSdkGui/overviewbutton.h"
#include "kcore20/globalinst.h"
#include "kcore20/text/rsglobalpath.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/options/venoini.h"
#include "kgui20/backstage/ordnerbutton.h"
#include <QStandardPaths>
#include <QVBoxLayout>

OrdnerPage::OrdnerPage(const QList<qorDateiXmlEntry>& entries, const QList<QDir>& folders, bool direkt,
                       bool datenuebernahme, QWidget* parent)
    : QWidget(parent)
    , m_Direkt(direkt)
{
    setObjectName(QStringLiteral("OrdnerPage"));
    OpenDialogRules::FolderFacts facts;
    facts.given = folders;
    for (const qorDateiXmlEntry& e : entries)
        facts.recentFiles << e.getFilePath();
    facts.isCloudCase = &rsZuzudiDozarUtils::isZuzudiDozarFall;
    facts.documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    facts.datenuebernahme = datenuebernahme;
    if (!datenuebernahme) {
        facts.saveDir = QOR::global::GetGlobal()->getSaveDir();
        if (rsDroMainWindow* main = OpenDialogPages::mainWindow())
            facts.currentCase = main->getFName(0);
    } else {
        QString s = VenoIni::getInstance()->getString(QStringLiteral("LastImportedProject"), QString());
        if (s.isEmpty() && rsOptionsGlobal::getInstance()->hasOption(QStringLiteral("SaveDir"), QStringLiteral("Vorjahr")))
            s = rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("SaveDir"), QStringLiteral("Vorjahr"))
                + QDir::separator();
        facts.importedOrVorjahr = s;
    }
    const OpenDialogRules::Folders gathered = OpenDialogRules::gatherFolders(facts);
    createLayout(gathered.current, gathered.recent);
}

void OrdnerPage::createLayout(const QString& current, const QList<QDir>& folders)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 5, 20, 20);
    layout->setSpacing(5);
    layout->addWidget(OpenDialogPages::caption(QStringLiteral("Computer"), this, 0));

    QOR::OverviewButton* browse = OpenDialogPages::bigButton(this, QStringLiteral("Computer durchsuchen"), QStringLiteral("ICON_ORDNER"));
    browse->setObjectName(QStringLiteral("OrdnerPageBrowse"));
    if (m_Direkt)
        connect(browse, &QAbstractButton::clicked, this, &OrdnerPage::canClose);
    else
        connect(browse, &QAbstractButton::clicked, this, &OrdnerPage::buttonClicked);
    layout->addWidget(browse);
    layout->addSpacing(10);

    if (!current.isEmpty()) {
        layout->addWidget(new QOR::Label(QStringLiteral("Aktueller Ordner"), this));
        layout->addWidget(createOrdnerButton(QDir(current)));
    }
    if (!folders.isEmpty()) {
        layout->addWidget(new QOR::Label(QStringLiteral("Zuletzt verwendete Ordner"), this));
        for (const QDir& dir : folders)
            if (!OpenDialogRules::hiddenFolder(dir))
                layout->addWidget(createOrdnerButton(dir));
    }
    browse->setFocus();
    layout->addStretch(1);
}

OrdnerButton* OrdnerPage::createOrdnerButton(const QDir& dir)
{
    const QString sep = QDir::separator();
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QString m = documents.absolutePath();
    const bool inDocuments = dir.absolutePath().startsWith(m) && documents.dirName().length() > 4;
    QString shown;
    if (inDocuments)
        shown = QStandardPaths::displayName(QStandardPaths::DocumentsLocation)
            + dir.absolutePath().mid(m.length()).replace(QLatin1Char('/'), sep);
    else
        shown = QOR::global::rs_getMaskedPath(dir.absolutePath());
    const QString caption = shown.split(sep).last();
    auto* button = new OrdnerButton(caption, this);
    if (caption != shown)
        button->setBottomText(shown);
    button->setProperty("PATH", QDir::toNativeSeparators(dir.absolutePath()));
    connect(button, &QAbstractButton::clicked, this, &OrdnerPage::buttonClicked);
    button->setIcon(QOR::Icon(QOR::KnownIconNames::ORDNER(), 0));
    return button;
}

void OrdnerPage::buttonClicked()
{
    QObject* from = sender();
    QWidget* main = OpenDialogPages::mainWidget();
    if (!from) {
        emit canClose();
        return;
    }
    if (!m_Direkt) {
        emit sendOrdner(from->property("PATH").toString());
        return;
    }
    if (main)
        main->setProperty("PathFromOpenDialog", from->property("PATH"));
    emit canClose();
}
