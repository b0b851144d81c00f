#include "boxeinrichtungpages.h"
#include "boxeinrichtungwizard.h"
#include "services/finance/financeEinrichtung/einrichtunghelper.h"
#include "kgui20/cloud/automatichelper.h"
#include "kgui20/cloud/rscloudloginwidget.h"
#include "kgui20/help/rsvideobrowser.h"
#include "qorservices512/message.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include "QorSdkGui/animationwidget.h"
#include "QorSdkGui/layerbutton.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QShortcut>
#include <QTimer>

namespace {
using Einrichtung::expand;

void prepare(qorOverlayWizzardPage* page, DatenBase* data, const QString& title)
{
    page->SetEditDatenPtr(data, 0);
    Einrichtung::addHeader(page, title);
}
} // namespace

BoxEinrichtungPage1::BoxEinrichtungPage1(qorOverlayWizzardBase* wizard, BoxEinrichtungWizard_* data)
    : qorOverlayWizzardPage(wizard, zResId(Id, QString()), data, 0)
{
    prepare(this, data, expand(QStringLiteral("$TR(ORVIKBOX_FARBIG)")));
    auto* button = Einrichtung::addVideoButton(this, 504, QStringLiteral("pixmap:VIDEO_ORVIK_BOX_BIG"), 101, Qt::AlignHCenter, 330);
    connect(button, &QOR::LayerButton::clicked, this, &BoxEinrichtungPage1::showVideo);
}

void BoxEinrichtungPage1::showVideo() { rs_buildVideoPopupWidget(this, 504, -1); }

BoxEinrichtungPage2::BoxEinrichtungPage2(qorOverlayWizzardBase* wizard, BoxEinrichtungWizard_* data)
    : qorOverlayWizzardPage(wizard, zResId(Id, QString()), data, 0), m_data(data)
{
    prepare(this, data, QStringLiteral("Anmelden"));
    m_login = Einrichtung::addLoginWidget(this, [this] { runCloudLogin(); });
}

void BoxEinrichtungPage2::runCloudLogin()
{
    if (wizzard())
        wizzard()->handleButtonAction(qorOverlayWizzardBase::BtnForward);
}

void BoxEinrichtungPage2::doBeforeShow()
{
    if (dynamic_cast<BoxEinrichtungWizard*>(wizzard()))
        setBtnVorwaertsText(QOR::KnownButtonStrings::Anmelden());
    qorOverlayWizzardPage::doBeforeShow();
}

void BoxEinrichtungPage2::doAfterShow() { m_login->setAutomaticType(3); }

bool BoxEinrichtungPage2::eingabeOk()
{
    const bool loggedIn = Einrichtung::signIn(m_login);
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    m_data->status = cloud->lastOrvikBoxStatus();
    m_data->setZelmkonto(cloud->accountName());
    if (!loggedIn)
        return false;
    if (Einrichtung::refuseOtherServiceAccount(this, m_login, QOR::AutomaticAccounts::Banking,
                                               QStringLiteral("<p>Sie haben das $TR(ORVIKBANKING) mit dem $TR(ZELMKONTO) %1 für diese "
                                               "Steuererklärung eingerichtet.</p><p>Bitte verwenden Sie für die "
                                               "$TR(ORVIKBOX) das gleiche Konto.</p>")))
        return false;
    bool ok = true;
    if (!m_data->userGlobalId().isEmpty())
        ok = cloud->accountId() == QOR::UserGlobalId(m_data->userGlobalId());
    if (ok && cloud->lastOrvikBoxStatus().appStatus() == CloudIdentityResult::Ok && wizzard()) {
        wizzard()->overjumpPage(true, BoxEinrichtungPage3::Id);
        wizzard()->overjumpPage(true, BoxEinrichtungPage4::Id);
    }
    return ok;
}

BoxEinrichtungPage3::BoxEinrichtungPage3(qorOverlayWizzardBase* wizard, BoxEinrichtungWizard_* data)
    : qorOverlayWizzardPage(wizard, zResId(Id, QString()), data, 0)
{
    prepare(this, data, expand(QStringLiteral("Tipp: $TR(ORVIKSCANAPP_FARBIG) - Belege auch mobil erfassen")));
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(PollMs);
    // Connected once: a second visit of the page must not poll twice.
    connect(m_timer, &QTimer::timeout, this, &BoxEinrichtungPage3::checkScanAppState);
}

void BoxEinrichtungPage3::doBeforeShow()
{
    m_timer->start(PollMs);
    setBtnVorwaertsText(QOR::KnownButtonStrings::Weiter());
    qorOverlayWizzardPage::doBeforeShow();
}

void BoxEinrichtungPage3::checkScanAppState()
{
    // A poll that arrives after the user left the page has nothing to move on.
    if (!wizzard() || wizzard()->getCurrentPage() != this)
        return;
    bool inUse = false, app = false;
    if (rsCloudAccessManager::getInstance()->getOrvikBoxState(inUse, app).isOk() && app) {
        m_detected = true;
        wizzard()->handleButtonAction(qorOverlayWizzardBase::BtnForward);
        return;
    }
    m_timer->start(PollMs);
}

bool BoxEinrichtungPage3::eingabeOk()
{
    m_timer->stop();
    if (wizzard())
        wizzard()->overjumpPage(!m_detected, BoxEinrichtungPage4::Id);
    return true;
}

bool BoxEinrichtungPage3::zurueckOk()
{
    m_timer->stop();
    return true;
}

BoxEinrichtungPage4::BoxEinrichtungPage4(qorOverlayWizzardBase* wizard, BoxEinrichtungWizard_* data)
    : qorOverlayWizzardPage(wizard, zResId(Id, QString()), data, 0)
{
    prepare(this, data, expand(QStringLiteral("$TR(ORVIKSCANAPP_FARBIG) ist erfolgreich installiert")));
}

BoxEinrichtungPage5::BoxEinrichtungPage5(qorOverlayWizzardBase* wizard, BoxEinrichtungWizard_* data)
    : qorOverlayWizzardPage(wizard, zResId(Id, QString()), data, 0)
{
    prepare(this, data, expand(QStringLiteral("$TR(ORVIKBOX_FARBIG) verwenden")));
    auto* animation = new QOR::AnimationWidget(this, QStringLiteral(":/animation/AUFRUF_BOX"), QSize(320, 200), 0);
    replaceControlInLayout(animation, QStringLiteral("animation"), true, 101, Qt::AlignHCenter);
}

BoxBearbeitungPage1::BoxBearbeitungPage1(qorOverlayWizzardBase* wizard, BoxBearbeitungWizard_* data)
    : qorOverlayWizzardPage(wizard, zResId(Id, QString()), nullptr, 0), m_data(data)
{
    prepare(this, data, expand(QStringLiteral("Einstellungen zur $TR(ORVIKBOX_FARBIG) bearbeiten")));
    m_verwenden = new QCheckBox(expand(QStringLiteral("$TR(ORVIKBOX) in dieser Steuererklärung verwenden")), this);
    m_mitBrelquist = new QCheckBox(expand(QStringLiteral("$TR(ORVIKBOX) zusammen mit $TR(brelquist) verwenden")), this);
    m_app = new QCheckBox(expand(QStringLiteral("$TR(ORVIKSCANAPP) wird benutzt")), this);
    m_app->setEnabled(false);
    replaceControlInLayout(m_verwenden, QStringLiteral("box_verwenden"), false, 0, Qt::Alignment());
    replaceControlInLayout(m_mitBrelquist, QStringLiteral("box_mitbrelquist"), false, 0, Qt::Alignment());
    replaceControlInLayout(m_app, QStringLiteral("app_benutzt"), false, 1, Qt::AlignTop);
}

void BoxBearbeitungPage1::DatenBase_Get()
{
    m_verwenden->setChecked(m_data->value("box_verwenden") != 0);
    m_mitBrelquist->setChecked(m_data->value("box_mitbrelquist") != 0);
    m_app->setChecked(m_data->value("app_benutzt") != 0);
}

void BoxBearbeitungPage1::DatenBase_Set()
{
    m_data->setInt("box_verwenden", m_verwenden->isChecked() ? 1 : 0);
    m_data->setInt("box_mitbrelquist", m_mitBrelquist->isChecked() ? 1 : 0);
}
