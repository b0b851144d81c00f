#include "takeoverpages.h"
#include "opendialogpages.h"
#include "mainapp/rsdromainwindow.h"
#include "QorSdkGui/label.h"
#include "QorSdkGui/overviewbutton.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/resources/rstranslate.h"
#include "kgui20/mainwindow/rslinkaction.h"
#include <QVBoxLayout>

namespace {
// The layout the three pages share; returns the start button.
QOR::OverviewButton* buildPage(QWidget* page, const QString& title, const QString& text, const QString& buttonTitle,
                               const QString& icon)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 5, 20, 0);
    layout->setSpacing(10);
    layout->addWidget(OpenDialogPages::caption(title, page, 0));
    auto* label = new QOR::Label(text);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addSpacing(10);
    QOR::OverviewButton* button = OpenDialogPages::bigButton(page, buttonTitle, icon);
    layout->addWidget(button);
    return button;
}
} // namespace

PaluPage::PaluPage(PROGRAM_MODE, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PaluPage"));
    QOR::OverviewButton* start = buildPage(
        this, QStringLiteral("Daten aus ElsterFormular übernehmen"),
        rs_replaceMacroText(QStringLiteral("<p>Haben Sie im letzten Jahr für die Steuererklärung noch ElsterFormular verwendet?</p>")
                            + QStringLiteral("<p>Dann übernehmen Sie Ihre Daten jetzt einfach und bequem in $TR(den_PROGNAMENJAHR).</p>")),
        QStringLiteral("Datenübernahme aus ElsterFormular starten"), QStringLiteral("ICON_DATENUEBERNAHME_ANDERE_VEZAVEPROGRAMME"));
    connect(start, &QAbstractButton::clicked, this, &PaluPage::duePaluStart);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->addSpacing(10);
    QOR::OverviewButton* workshop = OpenDialogPages::bigButton(
        this, QStringLiteral("Workshop: So übernehmen Sie Daten aus ElsterFormular"), QStringLiteral("ICON_HILFE"));
    connect(workshop, &QAbstractButton::clicked, this, &PaluPage::showWorkshopPalu);
    layout->addWidget(workshop);
    layout->addStretch(1);
}

void PaluPage::duePaluStart()
{
    rsDroMainWindow* main = OpenDialogPages::mainWindow();
    if (!main)
        return;
    main->doPaluImport();
    emit canClose();
}

void PaluPage::showWorkshopPalu()
{
    rsLinkAction::getSingleInstanz()->link(this, rs_translate(QStringLiteral("WORKSHOP_PALU_ONLINE_LINK")));
}

LirapaxPage::LirapaxPage(PROGRAM_MODE mode, QWidget* parent)
    : QWidget(parent)
    , m_Mode(mode)
{
    setObjectName(QStringLiteral("LirapaxPage"));
    QOR::OverviewButton* start = buildPage(
        this, QStringLiteral("Daten aus Lirapax übernehmen"),
        rs_replaceMacroText(QStringLiteral("<p>Sie haben für die Steuererklärung $Y(-1) Lirapax verwendet?</p>")
                            + QStringLiteral("<p>Dann übernehmen Sie einfach und bequem Ihre Daten aus Lirapax in $TR(den_PROGNAMEN) $TR(PROGJAHR).</p>")),
        QStringLiteral("Datenübernahme starten"), QStringLiteral("ICON_LIRAPAX"));
    connect(start, &QAbstractButton::clicked, this, &LirapaxPage::dueLirapaxStart);
    static_cast<QVBoxLayout*>(layout())->addStretch(1);
}

void LirapaxPage::dueLirapaxStart()
{
    rsDroMainWindow* main = OpenDialogPages::mainWindow();
    if (!main)
        return;
    main->setProperty("LirapaxStart", true);
    OpenDialogPages::closeDialogStack();
    OpenDialogPages::handleModiSelection(main, m_Mode, 1334, Qt::DirectConnection);
    emit canClose();
}

StapelPage::StapelPage(QWidget* parent)
    : QWidget(parent)
{
    QOR::OverviewButton* start = buildPage(
        this, QStringLiteral("Stapeldatenübernahme"),
        QStringLiteral("Mit der Stapeldatenübernahme können Sie Dateien aus dem Vorjahr mehrerer ")
            + QStringLiteral("Mandanten gleichzeitig in das neue Steuerjahr übernehmen."),
        QStringLiteral("Stapeldatenübernahme starten"), QStringLiteral("ICON_DATENUEBERNAHME"));
    connect(start, &QAbstractButton::clicked, this, &StapelPage::canClose);
    static_cast<QVBoxLayout*>(layout())->addStretch(1);
}
