#include "boxeinrichtungwizard.h"
#include "boxeinrichtungpages.h"
#include "services/finance/core/orvikbankingplugin.h"
#include "services/finance/financeEinrichtung/einrichtunghelper.h"
#include "services/finance/overview/bankingoverview.h"
#include "kcore20/cloud/cloudfile.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/data/vezave.h"
#include "kgui20/cloud/automatichelper.h"
#include "kgui20/cloud/rscloudlogindialog.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/dataview/rsdialogfactory.h"
#include "kgui20/dataview/rsdialogobserver.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/dialogs/rsprogressdialog.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/darkenwidgetraii.h"
#include "qorservices512/message.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <memory>

namespace {
const char* const kSource = "boxeinrichtungwizard";
const rsAddDatenBaseBuildList regBox(QString::fromLatin1(BoxEinrichtungWizard_::ClassName),
                                     [] { return new BoxEinrichtungWizard_; });
const rsAddDatenBaseBuildList regEdit(QString::fromLatin1(BoxBearbeitungWizard_::ClassName),
                                      [] { return new BoxBearbeitungWizard_; });
using Einrichtung::expand;

using Einrichtung::caseFileName;

void setMinimumWizardHeight(QWidget* w)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    w->setMinimumHeight(qMin(690, screen ? screen->availableGeometry().height() : 690));
}

// The case's receipts belong to the logged-in account: take over its scan-app state.
void refreshScanApp()
{
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (!cloud->isLoggedIn() || rsZuzudiDozarUtils::isScanAppAktiv())
        return;
    QOR::UserGlobalId id;
    QString name;
    QOR::BookingFactory::instance()->getBoxItemsKonto(QOR::BoxItem::Receipt, id, name);
    if (id != cloud->accountId())
        return;
    bool inUse = false, app = false;
    if (cloud->getOrvikBoxState(inUse, app).isOk())
        rsZuzudiDozarUtils::setScanAppAktiv(app);
}

bool askDeactivation(QWidget* parent)
{
    const QString deactivate = expand(QStringLiteral("$TR(ORVIKBOX) deaktivieren"));
    QorServices::Message box(
        parent, expand(QStringLiteral("$TR(ORVIKBOX) für diese Steuererklärung deaktivieren?")),
        expand(QStringLiteral("<p>Wenn Sie die $TR(ORVIKBOX) deaktivieren, werden keine Belege mehr in dieser "
                              "Steuererklärung angezeigt und können nicht verwendet werden. Werte, die Sie bereits in die "
                              "Eingabemasken eingetragen haben, bleiben unverändert.</p><p>Sie können die $TR(ORVIKBOX) "
                              "jederzeit wieder auf der Seite Steuererklärung vorbereiten einrichten.</p><p>Wollen Sie "
                              "die $TR(ORVIKBOX) wirklich deaktivieren?</p>")),
        {QOR::KnownButtonStrings::Abbrechen(), deactivate}, 1);
    return box.exec() == 1;
}

int runSetUp(QWidget* parent)
{
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    auto* wizard = new BoxEinrichtungWizard(parent);
    auto* data = dynamic_cast<BoxEinrichtungWizard_*>(
        rsDialogFactory::buildDatenBasePtr(wizard, QString::fromLatin1(BoxEinrichtungWizard_::ClassName)));
    const QString file = caseFileName();
    if (!file.isEmpty() && rsZuzudiDozarUtils::isZuzudiDozarFall(file)) {
        const cloudFile acc = cloudFile::fromAccFile(file + QStringLiteral(".acc"));
        data->setUserGlobalId(acc.accountId);
        data->setZelmkonto(acc.accountName);
        if (cloud->isLoggedIn())
            data->status = cloud->lastOrvikBoxStatus();
    } else if (cloud->isLoggedIn()) {
        data->setUserGlobalId(cloud->accountId().toString());
        data->setZelmkonto(cloud->accountName());
        data->status = cloud->lastOrvikBoxStatus();
        for (const QOR::AutomaticAccounts& a : QOR::CheckAutomaticAccounts::check(QString())) {
            if (a.getFunction() != QOR::AutomaticAccounts::Box)
                continue;
            if (!a.getZelmkontoEmail().isEmpty() && a.getZelmkontoID() != cloud->accountId()) {
                cloud->logout();
                data->setUserGlobalId(QString());
                data->setZelmkonto(QString());
                data->status = OrvikBoxStatus();
            }
            break;
        }
    }
    wizard->appendPage(new BoxEinrichtungPage1(wizard, data));
    wizard->appendPage(new BoxEinrichtungPage2(wizard, data));
    wizard->appendPage(new BoxEinrichtungPage3(wizard, data));
    wizard->appendPage(new BoxEinrichtungPage4(wizard, data));
    wizard->appendPage(new BoxEinrichtungPage5(wizard, data));
    if (cloud->isLoggedIn()) {
        wizard->overjumpPage(true, BoxEinrichtungPage2::Id);
        if (cloud->lastOrvikBoxStatus().appStatus() == CloudIdentityResult::Ok) {
            wizard->overjumpPage(true, BoxEinrichtungPage3::Id);
            wizard->overjumpPage(true, BoxEinrichtungPage4::Id);
        }
    }
    int state = 0;
    {
        QorServices::DarkenWidgetRAII shade(parent);
        wizard->showCancelOnLastPage(true);
        wizard->noReturnFromLastPage(true);
        state = wizard->showWizzard(qorOverlayWizzardBase::StateRunning);
    }
    if (state == qorOverlayWizzardBase::StateCompleted) {
        rsZuzudiDozarUtils::setOrvikBoxZelmkontoStatus(cloud->accountId(), cloud->accountName(), true);
        rsZuzudiDozarUtils::setOrvikBoxEingerichtet(true);
        rsZuzudiDozarUtils::setOrvikBoxAktiv(true);
    }
    delete wizard;
    data->release();
    return state;
}

int runEdit(QWidget* parent)
{
    refreshScanApp();
    auto* wizard = new BoxBearbeitungWizard(parent);
    auto* data = dynamic_cast<BoxBearbeitungWizard_*>(
        rsDialogFactory::buildDatenBasePtr(wizard, QString::fromLatin1(BoxBearbeitungWizard_::ClassName)));
    data->setInt("box_verwenden", rsZuzudiDozarUtils::isOrvikBoxAktiv() ? 1 : 0);
    data->setInt("app_benutzt", rsZuzudiDozarUtils::isScanAppAktiv() ? 1 : 0);
    // An edit keeps the stored choice unless the user changes it.
    rsOptionsGlobal* options = rsOptionsGlobal::getInstance();
    if (options->hasOption(QStringLiteral("OrvikboxEinrichtungMitBrelquist"), QStringLiteral("FileProperties")))
        data->setInt("box_mitbrelquist", options->getOptionInt(QStringLiteral("OrvikboxEinrichtungMitBrelquist"),
                                                                 QStringLiteral("FileProperties"), 1) != 0 ? 1 : 0);
    wizard->appendPage(new BoxBearbeitungPage1(wizard, data));
    QorServices::DarkenWidgetRAII shade(parent);
    wizard->showCancelOnLastPage(false);
    wizard->noReturnFromLastPage(true);
    const int state = wizard->showWizzard(qorOverlayWizzardBase::StateRunning);
    if (state == qorOverlayWizzardBase::StateCompleted) {
        if (data->value("box_verwenden") == 0) {
            bool receipts = false;
            for (const QOR::BoxItem& b : QOR::BookingFactory::instance()->getBoxItems(false))
                receipts = receipts || b.getType() == QOR::BoxItem::Receipt;
            if (receipts && !askDeactivation(parent))
                data->setInt("box_verwenden", 1);
        }
        const bool use = data->value("box_verwenden") != 0;
        rsZuzudiDozarUtils::setOrvikBoxAktiv(use);
        options->updateOptionData(QStringLiteral("OrvikboxEinrichtungMitBrelquist"), QStringLiteral("FileProperties"),
                                  data->value("box_mitbrelquist"));
        if (!use) {
            rsZuzudiDozarUtils::setOrvikBoxEingerichtet(false);
            rsZuzudiDozarUtils::setOrvikBoxAktiv(false);
            rsZuzudiDozarUtils::setScanAppAktiv(false);
        }
    }
    delete wizard;
    data->release();
    return state;
}

void complete(QWidget* parent, bool setUp)
{
    if (rsZuzudiDozarUtils::isOrvikBoxAktiv()) {
        auto* loader = dynamic_cast<BoxEinrichtungWizard_*>(
            rsDialogFactory::buildDatenBasePtr(nullptr, QString::fromLatin1(BoxEinrichtungWizard_::ClassName)));
        if (!loader->loadBoxItems(true))
            QorServices::Message::message(parent, expand(QStringLiteral("$TR(ORVIKBOX) - Fehler")),
                                          QStringLiteral("Es ist ein Fehler beim Laden der Belege aufgetreten"));
        loader->release();
        refreshScanApp();
    } else {
        if (QOR::OrvikBankingPlugin* p = Einrichtung::plugin()) {
            int count = 0;
            p->deleteAllOrvikBoxDocuments(QOR::BoxItem::Receipt, count);
        }
        rsDialogObserver::getDialogObserver()->emit_bookingsChanged();
    }
    Einrichtung::refreshAfterWizard();
    rsMainWidgetFactory::reloadHelpPage(false);
    if (Vezave* v = GetVezavePtrGlobal(ProjektIndex::defaultIndex()))
        v->SetSichernNoetig();
    if (!rsZuzudiDozarUtils::isOrvikBoxEingerichtetUndAktiv())
        QOR::BankingOverview::closeIfOpen(parent);
    if (setUp) {
        if (rsCommonMainWindow* main = rs_getCommonMainWindow())
            QTimer::singleShot(0, main, [main] { QMetaObject::invokeMethod(main, "showBankingOverview"); });
    }
}
} // namespace

const char* const BoxEinrichtungWizard_::ClassName = "BoxEinrichtungWizard_";
const char* const BoxBearbeitungWizard_::ClassName = "BoxBearbeitungWizard_";

BoxEinrichtungWizard_::BoxEinrichtungWizard_() : DatenBase(QString::fromLatin1(ClassName)) {}

void BoxEinrichtungWizard_::initVars()
{
    declare(QStringLiteral("userGlobalId"), DatenTyp::Text);
    declare(QStringLiteral("zelmkonto"), DatenTyp::Text);
    declare(QStringLiteral("belegecount"), DatenTyp::Zahl);
    Clear(0);
}

void BoxEinrichtungWizard_::Clear(int)
{
    setUserGlobalId(QString());
    setZelmkonto(QString());
    status = OrvikBoxStatus();
    setValue(QStringLiteral("belegecount"), DatenTyp(0));
}

void BoxEinrichtungWizard_::copyFrom(const BoxEinrichtungWizard_& o)
{
    setUserGlobalId(o.userGlobalId());
    setZelmkonto(o.zelmkonto());
    status = o.status;
    setValue(QStringLiteral("belegecount"), DatenTyp(o.belegecount()));
}

void BoxEinrichtungWizard_::cancelLoadBoxItems()
{
    if (rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance())
        cloud->abort();
}

void BoxEinrichtungWizard_::updateNetworking(qint64, qint64) { QCoreApplication::processEvents(); }

bool BoxEinrichtungWizard_::loadBoxItems(bool showProgress)
{
    rsCloudAccessManager* manager = rsCloudAccessManager::getInstance();
    if (!manager || !manager->isLoggedIn()) {
        qor_logAssert(kSource, 81, QStringLiteral("manager != nullptr && manager->isLoggedIn()"));
        return false;
    }
    manager->setOrvikBoxState(true);
    manager->renewLogin();
    std::unique_ptr<rsProgressDialog> progress;
    if (showProgress) {
        progress.reset(new rsProgressDialog(nullptr, Qt::WindowFlags()));
        progress->setLabelText(expand(QStringLiteral("$TR(ORVIKBOX) - Ihre Belege werden heruntergeladen")));
        progress->setCancelButtonVisible(true);
        connect(progress.get(), &rsProgressDialog::canceled, this, &BoxEinrichtungWizard_::cancelLoadBoxItems);
        progress->startPending();
    } else {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    const QMetaObject::Connection c =
        connect(manager, &rsCloudAccessManager::loadProgress, this, &BoxEinrichtungWizard_::updateNetworking,
                Qt::QueuedConnection);
    setValue(QStringLiteral("belegecount"), DatenTyp(0));
    bool result = true;
    QOR::OrvikBankingPlugin* p = Einrichtung::plugin();
    if (!p) {
        // Nothing was downloaded; that is no success.
        qor_logAssert(kSource, __LINE__, QStringLiteral("Kein Buchungs-Plugin für die Belege"));
        result = false;
    } else {
        int c1 = 0, c2 = 0, c3 = 0;
        const bool loaded = p->refreshBoxItemsAndBookings(QOR::BoxItem::Receipt, c1, c2, c3);
        if (loaded && !(progress && progress->wasCanceled())) {
            setValue(QStringLiteral("belegecount"), DatenTyp(c1));
        } else if (!loaded && p->lastDownloadError().isOk() && manager->isLoggedIn()) {
            // The account's box holds no receipt yet: nothing to load is no failure.
        } else {
            qor_logAssert(kSource, 114, QStringLiteral("downloadBoxItems fehlgeschlagen"));
            result = false;
        }
    }
    disconnect(c);
    if (!showProgress)
        QGuiApplication::restoreOverrideCursor();
    return result;
}

BoxEinrichtungWizard::BoxEinrichtungWizard(QWidget* parent)
    : qorOverlayWizzardDialog(parent, expand(QStringLiteral("$TR(ORVIKBOX) einrichten")), Qt::WindowFlags(), 0,
                              QOR::KnownButtonStrings::OK())
{
    showProgress(false);
    setBtnOkText(expand(QStringLiteral("$TR(ORVIKBOX) verwenden")));
    setFixedWidth(780);
    setMinimumWizardHeight(this);
}

void BoxEinrichtungWizard::showButtons()
{
    qorOverlayWizzardDialog::showButtons();
    // The step counter has no place in this wizard.
    removeWidget(findChild<QWidget*>(QStringLiteral("progress")));
}

BoxBearbeitungWizard_::BoxBearbeitungWizard_() : DatenBase(QString::fromLatin1(ClassName)) {}

void BoxBearbeitungWizard_::initVars()
{
    declare(QStringLiteral("box_mitbrelquist"), DatenTyp::Zahl);
    declare(QStringLiteral("box_verwenden"), DatenTyp::Zahl);
    declare(QStringLiteral("app_benutzt"), DatenTyp::Zahl);
    Clear(0);
}

void BoxBearbeitungWizard_::Clear(int)
{
    setInt("box_mitbrelquist", 1);
    setInt("box_verwenden", 1);
    setInt("app_benutzt", 0);
}

BoxBearbeitungWizard::BoxBearbeitungWizard(QWidget* parent)
    : qorOverlayWizzardDialog(parent, expand(QStringLiteral("$TR(ORVIKBOX) einrichten")), Qt::WindowFlags(), 0,
                              QOR::KnownButtonStrings::OK())
{
    showProgress(false);
    setBtnOkText(QOR::KnownButtonStrings::Uebernehmen());
    setFixedWidth(780);
    setMinimumWizardHeight(this);
}

void startBoxEinrichtung(QWidget* parent)
{
    if (rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("BankingFall"), QStringLiteral("FileProperties"))) {
        QorServices::Message::message(parent, expand(QStringLiteral("$TR(ORVIKBOX)")),
                                      expand(QStringLiteral("In diesem Musterfall ist die Einrichtung von $TR(ORVIKBOX) "
                                                            "nicht möglich.")));
        return;
    }
    if (!rsCloudLoginDialog::checkCloudApi(parent, false))
        return;
    QString other;
    if (QOR::AutomaticHelper::mustAskForBankingOrBox(other)) {
        const cloudFile acc = cloudFile::fromAccFile(caseFileName() + QStringLiteral(".acc"));
        if (QOR::AutomaticHelper::showAutomaticInFalschemKonto(QOR::AutomaticHelper::getBankingOrBoxType(), parent, other,
                                                               acc.accountName, 3)
            != 1)
            return;
    }
    const bool setUp = !rsZuzudiDozarUtils::isOrvikBoxEingerichtet();
    const int state = setUp ? runSetUp(parent) : runEdit(parent);
    if (state == qorOverlayWizzardBase::StateCompleted)
        complete(parent, setUp);
}
