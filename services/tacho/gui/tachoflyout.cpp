/*
 * Opens the gauge in a flyout and fills it with the page for the active mode. showTachoFlyout
 * counts the call, places the flyout at the gauge button or, if that is not visible, at the
 * central widget, and gives it a new tachoContentWidget. The widget asks pageData for its data
 * object and sets the page XML once, in its constructor, so changed figures or another mode need a
 * new widget. The two play mode buttons hide the flyout and hand a command to the main widget, and
 * do not switch the mode themselves.
 */
#include "tachoflyout.h"
#include "services/tacho/core/tachoeurdata.h"
#include "services/tacho/core/tachogstdata.h"
#include "services/tacho/core/tachoustdata.h"
#include "services/tacho/core/tachovezavedata.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include "QorSdkCore/knowniconnames.h"
#include "QorSdkGui/button.h"
#include "QorSdkGui/flyout.h"
#include "QorSdkGui/iconbutton.h"
#include "QorSdkGui/label.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/resources/rstranslate.h"
#include "kgui20/mainwindow/guihelper.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/help/venohelp.h"
#include "qorservices512/parser.h"
#include "qorservices512/qoroverviewpage.h"
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The counter lives in a function so that showTachoFlyout and tachoFlyoutCalls share one value,
// which starts at 0.
int& calls()
{
    static int n = 0;
    return n;
}
} // namespace

namespace QOR {

// The first active mode in this order wins, and the income-tax page is the fallback. Both output
// pointers may be null. The returned object is a static instance that the caller must not delete.
TachoData& tachoContentWidget::pageData(QString* title, int* width)
{
    auto set = [&](const char* t, int w) {
        if (title)
            *title = QString::fromUtf8(t);
        if (width)
            *width = w;
    };
    if (Project::isModiActive(0x200)) {
        set("$SEMIBOLD_ON()Gewinnermittlung$SEMIBOLD_OFF()", 450);
        return TachoEurData::instance();
    }
    if (Project::isModiActive(0x80)) {
        set("$SEMIBOLD_ON()Umsatzsteuer-Berechnung$SEMIBOLD_OFF()", 600);
        return TachoUstData::instance();
    }
    if (Project::isModiActive(0x100)) {
        set("$SEMIBOLD_ON()Gewerbesteuer-Berechnung$SEMIBOLD_OFF()", 600);
        return TachoGstData::instance();
    }
    set("$SEMIBOLD_ON()Steuertacho$SEMIBOLD_OFF()", 600);
    return TachoVezaveData::instance();
}

tachoContentWidget::tachoContentWidget(QWidget* parent) : QFrame(parent), m_flyout(parent)
{
    QString title;
    int width = 600;
    TachoData& data = pageData(&title, &width);
    // The title still holds formatting macros, which are replaced before the label gets it.
    m_title = QorServices::Parser::replaceMacro(title);
    setFrameStyle(QFrame::NoFrame);
    setFixedWidth(width);

    auto* titleLabel = new Label(m_title, this);
    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    m_page = new QorServices::QorOverviewPage(nullptr, 0);
    m_page->setContentsMargins(0, 0, 20, 0);
    m_page->setAutoFillBackground(true);
    // The scroll area takes ownership of the page, which was created without a parent.
    area->setWidget(m_page);

    auto* buttons = new QHBoxLayout;
    // The resource text is read as a number; if it is none, toInt gives 0 and the margin is 20,
    // like the page's own right margin.
    buttons->setContentsMargins(0, 0, rs_translate(QStringLiteral("OverviewPage_Layout_Margin_Right")).toInt() + 20, 0);
    m_hilfe = new IconButton(0, this);
    m_hilfe->setText(KnownButtonStrings::Hilfe());
    m_hilfe->setButtonStyle(2);
    m_hilfe->setIconName(KnownIconNames::HILFE());
    connect(m_hilfe, &IconButton::clicked, this, &tachoContentWidget::hilfeClicked);
    m_an = new Button(QorServices::Parser::replaceMacro(QStringLiteral("$TR(Planspielmodus) einschalten")), this);
    m_an->setToolTip(QorServices::Parser::replaceMacro(
        QStringLiteral("Mit $TR(dem_Planspielmodus) starten Sie ein<br/>\"Was-Wäre-Wenn\"-Szenario. Ändern<br/>Sie Angaben und sehen "
                       "Sie welche Auswirkung das hat.<br/>Ihre reale Steuererklärung bleibt unverändert erhalten.")));
    connect(m_an, &QPushButton::clicked, this, &tachoContentWidget::planspielAnClicked);
    m_aus = new Button(QorServices::Parser::replaceMacro(QStringLiteral("$TR(Planspielmodus) beenden")), this);
    connect(m_aus, &QPushButton::clicked, this, &tachoContentWidget::planspielAusClicked);
    buttons->addWidget(m_hilfe);
    buttons->addStretch();
    buttons->addWidget(m_an);
    buttons->addWidget(m_aus);

    auto* layout = new QVBoxLayout(this);
    // The right margin is 0 because page and button row bring their own, so the scroll area
    // reaches the edge of the frame.
    layout->setContentsMargins(20, 10, 0, 10);
    layout->addWidget(titleLabel);
    layout->addWidget(area);
    layout->addLayout(buttons);

    m_page->setPageXml(data.toXML());
    // Needs all three buttons to exist, so it stays behind their creation.
    updatePlanspielButtons();
}

tachoContentWidget::~tachoContentWidget() = default;

void tachoContentWidget::updatePlanspielButtons()
{
    // The mask joins 0x200, 0x100 and 0x80, the three modes pageData tests for; their pages offer
    // neither play mode nor its help.
    if (Project::isModiActive(0x380)) {
        m_hilfe->hide();
        m_an->hide();
        m_aus->hide();
        return;
    }
    // Exactly one of the two switches is visible, and the help button goes with the one that ends
    // the play mode.
    const bool on = rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("PlanspielModus"), QString());
    m_an->setVisible(!on);
    m_aus->setVisible(on);
    m_hilfe->setVisible(on);
}

void tachoContentWidget::planspielAnClicked()
{
    if (m_flyout)
        m_flyout->hide();
    // The receiver is null when there is no application instance. Command 3021 below is the
    // counterpart for ending the mode.
    QOR::global::PostQtWmCommand(3020, 0, rsCommonApplication::instance() ? rsCommonApplication::instance()->commonMainWidget() : nullptr);
}

void tachoContentWidget::planspielAusClicked()
{
    if (m_flyout)
        m_flyout->hide();
    QOR::global::PostQtWmCommand(3021, 0, rsCommonApplication::instance() ? rsCommonApplication::instance()->commonMainWidget() : nullptr);
}

void tachoContentWidget::hilfeClicked()
{
    VenoHelp::call(QOR::global::GetGlobal()->getveno_hlp(), 2, QStringLiteral("tech/planspielmodus.html"));
}

} // namespace QOR

void showTachoFlyout(QWidget* mainWindow)
{
    ++calls();
    QWidget* button = GuiHelper::getTargetWidget(QStringLiteral("VezaveTachoButton"));
    QOR::Flyout* flyout = nullptr;
    if (button && button->isVisible()) {
        const QRect r = button->rect();
        const bool velmo = QOR::global::GetGlobal()->isVELMOVersion();
        // Takes the right end of the button's top or bottom edge and moves 73 to the left. A
        // button 100 wide and 30 high at global (800, 10) gives (899, 39) for the bottom edge, and
        // so (826, 39).
        QPoint anchor = button->mapToGlobal(QPoint(r.right(), velmo ? r.top() : r.bottom()));
        anchor.rx() -= 73;
        flyout = new QOR::Flyout(button, anchor, QOR::Flyout::FlyoutPopup, mainWindow);
    } else {
        // The factory is checked before the central widget is requested. Without that widget the
        // flyout falls back to the hidden button, then to the main window.
        QWidget* central = rsMainWidgetFactory::getMainWidgetFactory() ? rsMainWidgetFactory::getCentralWidget(false) : nullptr;
        flyout = new QOR::Flyout(central ? central : (button ? button : mainWindow), QOR::Flyout::FlyoutPopup, mainWindow);
        flyout->setPointerPosition(0);
    }
    flyout->setObjectName(QStringLiteral("TachoFlyout"));
    // The flyout is the content's parent and also the widget that its button handlers hide.
    flyout->setContent(new QOR::tachoContentWidget(flyout));
    // Nothing here keeps the pointer, so the flyout has to delete itself; the next call builds a
    // new one.
    flyout->setDeleteOnClose(true);
    flyout->show();
}

int tachoFlyoutCalls() { return calls(); }
