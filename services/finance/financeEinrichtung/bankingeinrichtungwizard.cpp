/*
 * Runs the setup of online banking accounts and the management of CSV imports.
 * startBankingEinrichtung checks the preconditions, fixes the cloud account, creates the shared
 * BankingEinrichtungWizard_ record and shows the wizard on it. The record fetches accounts and
 * bookings through the cloud manager, source by source, and collects failures that showLoadFailure
 * later reports. If that load already yields accounts, the login and setup pages are skipped.
 * After the wizard closes, the record's booking count selects the closing message, then wizard and
 * record are destroyed and the main window is refreshed.
 */
#include "bankingeinrichtungwizard.h"
#include "bankingeinrichtungpages.h"
#include "einrichtunghelper.h"
#include "services/finance/core/orvikbankingplugin.h"
#include "services/finance/overview/bankingoverview.h"
#include "kcore20/cloud/cloudfile.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/data/vezave.h"
#include "kgui20/cloud/automatichelper.h"
#include "kgui20/bookings/bookingstarter.h"
#include "kgui20/cloud/rscloudlogindialog.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/dataview/rsdialogfactory.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/dialogs/rsprogressdialog.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/darkenwidgetraii.h"
#include "qorservices512/message.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include <QGuiApplication>
#include <QScreen>

namespace {
const char* const kSource = "services\\finance\\financeEinrichtung\\bankingeinrichtungwizard";
// Registers a factory under the class name, the name startBankingEinrichtung later passes to
// buildDatenBasePtr. ClassName is defined further down, but it is a constant pointer to a literal
// and thus initialised before this object's constructor runs.
const rsAddDatenBaseBuildList regWizard(QString::fromLatin1(BankingEinrichtungWizard_::ClassName),
                                        [] { return new BankingEinrichtungWizard_; });

using Einrichtung::plugin;
QString m(const QString& text) { return Einrichtung::expand(text); }

// One source in error is enough: with brelquist Ok and cooperation Error this is true, and the
// wizard does not start.
bool unreachable(const FinanzenStatus& s)
{
    return s.brelquistStatus == CloudIdentityResult::Error || s.cooperationStatus == CloudIdentityResult::Error;
}

// One source is enough here too, since loadBankingAccounts skips a source whose status is not Ok.
bool anySetUp(const FinanzenStatus& s)
{
    return s.brelquistStatus == CloudIdentityResult::Ok || s.cooperationStatus == CloudIdentityResult::Ok;
}

// Both tip texts are kept with their $IF and $TR placeholders unexpanded. Whoever shows them must
// pass them through m(), so the condition is evaluated when the message appears and not at program
// start.
const QString kTipp = QStringLiteral(
    "<b>Tipp für Ihre Steuererklärung $IF(isModiActive(BEL);$Y();$Y(1)):</b><br />");
const QString kTippText = QStringLiteral(
    "Viele Banken stellen Ihre Buchungen nur für einen begrenzten Zeitraum zur Verfügung. Um keine relevanten "
    "Buchungen für das nächste Jahr zu vergessen, rufen Sie bitte regelmäßig die Umsätze in $TR(brelquist) ab. So "
    "sind Sie bestens für Ihre Steuererklärung $IF(isModiActive(BEL);$Y();$Y(1)) vorbereitet.");
} // namespace

const char* const BankingEinrichtungWizard_::ClassName = "BankingEinrichtungWizard_";

BankingEinrichtungWizard_::BankingEinrichtungWizard_() : DatenBase(QString::fromLatin1(ClassName)) {}

// The variables are declared first because Clear() writes to them by name. A new variable also
// belongs in the name list of copyFrom(), or copies lose its value.
void BankingEinrichtungWizard_::initVars()
{
    declare(QStringLiteral("startType"), DatenTyp::Zahl);
    declare(QStringLiteral("userGlobalId"), DatenTyp::Text);
    declare(QStringLiteral("zelmkonto"), DatenTyp::Text);
    declare(QStringLiteral("brelquistKontencount"), DatenTyp::Zahl);
    declare(QStringLiteral("cooperationKontencount"), DatenTyp::Zahl);
    declare(QStringLiteral("importKontencount"), DatenTyp::Zahl);
    declare(QStringLiteral("buchungencount"), DatenTyp::Zahl);
    declare(QStringLiteral("categorieTreeVersion"), DatenTyp::Zahl);
    declare(QStringLiteral("alreadyConfigured"), DatenTyp::Bool);
    Clear(0);
}

void BankingEinrichtungWizard_::Clear(int)
{
    setStartType(0);
    setUserGlobalId(QString());
    setZelmkonto(QString());
    setCount("brelquistKontencount", 0);
    setCount("cooperationKontencount", 0);
    setCount("importKontencount", 0);
    setCount("buchungencount", 0);
    status = FinanzenStatus();
    brelquistAccounts.clear();
    cooperationAccounts.clear();
    bookings.clear();
    failedSources.clear();
    loadError = rsCloudAccessManager::Error();
    setAlreadyConfigured(false);
}

// Declared variables are copied by name, while the plain members such as the account lists and the
// load result need an assignment each. A new member of either kind has to be added here by hand.
void BankingEinrichtungWizard_::copyFrom(const BankingEinrichtungWizard_& o)
{
    for (const char* f : {"startType", "userGlobalId", "zelmkonto", "brelquistKontencount", "cooperationKontencount",
                          "importKontencount", "buchungencount", "categorieTreeVersion", "alreadyConfigured"})
        setValue(QString::fromLatin1(f), o.getValue(QString::fromLatin1(f)));
    status = o.status;
    brelquistAccounts = o.brelquistAccounts;
    cooperationAccounts = o.cooperationAccounts;
    csvAccounts = o.csvAccounts;
    bookings = o.bookings;
    failedSources = o.failedSources;
    loadError = o.loadError;
}

// Aborts on the shared cloud manager and leaves the lists and the error state of this record
// alone. Without a manager it does nothing.
void BankingEinrichtungWizard_::cancelLoadBankingAccounts()
{
    if (rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance())
        cloud->abort();
}

// Loads the accounts of one source into the given list, then adds their bookings to the common
// bookings list. It relies on loadBankingAccounts having checked that the manager exists and is
// logged in. On failure the source's accounts are emptied and the source is noted in
// failedSources; bookings already added by the other source stay.
bool BankingEinrichtungWizard_::loadSource(int source, QOR::BookingSource bookingSource,
                                           QOR::BookingAccounts& accounts)
{
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    const QString name = FinanzenStatus::sourceToString(source);
    // Common exit for each failure. Only the first error is kept in loadError, so if both sources
    // fail, failedSources holds two entries but the user sees the text of the first. It returns
    // false so that callers can return its result directly.
    auto fail = [&](const rsCloudAccessManager::Error& e, const QString& what) {
        qor_logAssert(kSource, __LINE__, QStringLiteral("%1 %2: %3").arg(what, name, e.text()));
        accounts.clear();
        failedSources << source;
        if (loadError.isOk())
            loadError = e;
        return false;
    };
    QByteArray bytes;
    rsCloudAccessManager::Error e = cloud->getAccounts(source, bytes);
    if (!e.isOk())
        return fail(e, QStringLiteral("getAccounts"));
    int error = 0;
    if (!accounts.fromJSON(QString::fromUtf8(bytes), error, name))
        return fail(rsCloudAccessManager::Error::fromType(rsCloudAccessManager::Error::InvalidData),
                    QStringLiteral("Konten lesen"));
    // A source without accounts counts as success, and no bookings are requested for it.
    if (accounts.isEmpty())
        return true;
    bytes.clear();
    int version = 0;
    e = cloud->getOrvikBoxItems(QOR::BoxItem::Booking, bookingSource, bytes, version);
    if (!e.isOk())
        return fail(e, QStringLiteral("getOrvikBoxItems"));
    // Both sources write the same variable, so after two loads the version delivered with the
    // second one remains.
    setCategorieTreeVersion(version);
    QList<QOR::BoxItem> items;
    QOR::ImportBoxItemError code = QOR::ImportBoxItemError::NoError;
    // A false result with NoData only means that there are no bookings: the accounts stay and the
    // load succeeds. Other codes discard the accounts of this source.
    if (QOR::BoxItem::fromJSON(QString::fromUtf8(bytes), items, code))
        bookings << items;
    else if (code != QOR::ImportBoxItemError::NoData)
        // Accounts without their bookings would store an empty selection for them.
        return fail(rsCloudAccessManager::Error::fromType(rsCloudAccessManager::Error::InvalidData),
                    QStringLiteral("Buchungen lesen"));
    return true;
}

// Refills the lists from scratch, so it can be called again, for instance to refresh. CSV accounts
// come from the plugin and need no login. The cloud part uses the manager's last known status, not
// the status member of this record. A true result does not promise accounts: if neither source is
// Ok, nothing is fetched and the lists stay empty.
bool BankingEinrichtungWizard_::loadBankingAccounts()
{
    brelquistAccounts.clear();
    cooperationAccounts.clear();
    csvAccounts.clear();
    bookings.clear();
    failedSources.clear();
    loadError = rsCloudAccessManager::Error();
    if (plugin())
        csvAccounts = QOR::OrvikBankingPlugin::getVisibleCSVAccounts();
    // Managing imports must work offline, so this returns before the login check.
    if (startType() == int(BankingEinrichtungWizardType::Import))
        return true;
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (!cloud || !cloud->isLoggedIn()) {
        qor_logAssert(kSource, __LINE__, QStringLiteral("loadBankingAccounts ohne Anmeldung"));
        // failedSources stays empty here because no source was tried; showLoadFailure therefore
        // also looks at loadError.
        loadError = rsCloudAccessManager::Error::fromType(rsCloudAccessManager::Error::NotLoggedIn);
        return false;
    }
    const FinanzenStatus s = cloud->lastFinanzenStatus();
    // The call stands before "&& ok" so that the second source is loaded even when the first has
    // failed. If brelquist fails and cooperation succeeds, the result is true && false, so false,
    // but the cooperation accounts are kept.
    bool ok = true;
    if (s.brelquistStatus == CloudIdentityResult::Ok)
        ok = loadSource(FinanzenStatus::Brelquist, QOR::BookingSource::Brelquist, brelquistAccounts) && ok;
    if (s.cooperationStatus == CloudIdentityResult::Ok)
        ok = loadSource(FinanzenStatus::Cooperation, QOR::BookingSource::Cooperation, cooperationAccounts) && ok;
    return ok;
}

namespace BankingEinrichtung {

// Reports the outcome of the last load and stays silent if nothing went wrong, so callers need not
// check first.
void showLoadFailure(QWidget* parent, const BankingEinrichtungWizard_* data)
{
    if (!data || data->failedSources.isEmpty() && data->loadError.isOk())
        return;
    QString text = m(QStringLiteral("Die Konten konnten nicht vollständig von $TR(ORVIKBANKING) geladen werden."));
    // The message is built as HTML with line breaks, so the error text is escaped to keep its
    // characters from being read as markup.
    if (!data->loadError.text().isEmpty())
        text += QStringLiteral("<br /><br />") + data->loadError.text().toHtmlEscaped();
    QorServices::Message::message(parent, QStringLiteral("Fehler"), text);
}

// The dialog is closed before returning, so a failure message shown by the caller does not appear
// together with it. The function itself only passes the result on and reports nothing.
bool loadWithProgress(QWidget* parent, BankingEinrichtungWizard_* data)
{
    rsProgressDialog progress(parent, Qt::WindowFlags());
    progress.setLabelText(m(QStringLiteral("$TR(ORVIKBANKING) - Ihre Konten werden aktualisiert")));
    progress.startPending();
    const bool ok = data->loadBankingAccounts();
    progress.close();
    return ok;
}

} // namespace BankingEinrichtung

BankingEinrichtungWizard::BankingEinrichtungWizard(QWidget* parent)
    : qorOverlayWizzardDialog(parent, m(QStringLiteral("$TR(ORVIKBANKING) einrichten")), Qt::WindowFlags(), 0,
                              QOR::KnownButtonStrings::OK())
{
    showProgress(false);
    setBtnOkText(QOR::KnownButtonStrings::OK());
    setFixedWidth(780);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Caps the minimum height at the usable screen height: with 728 pixels available it is 728,
    // with 1040 it is 800. Without a primary screen 800 is used.
    setMinimumHeight(qMin(800, screen ? screen->availableGeometry().height() : 800));
}

// Adapts the dialog to the start type and login state, then hands over to the base class. Without
// a record of the expected type only the base part runs.
void BankingEinrichtungWizard::initAfterShow()
{
    auto* data = dynamic_cast<BankingEinrichtungWizard_*>(GetEditDatenPtr());
    if (data) {
        rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
        if (data->startType() == int(BankingEinrichtungWizardType::Import)) {
            setWindowTitle(QStringLiteral("Finanzimporte verwalten"));
            // startBankingEinrichtung passes true here for every start type; the import case takes
            // that back.
            showCancelOnLastPage(false);
        } else if (!cloud->isLoggedIn()) {
            if (qorOverlayWizzardPage* first = pages().value(0))
                first->setBtnVorwaertsText(QOR::KnownButtonStrings::Anmelden());
        } else {
            // Takes over the current status again, as the one stored when the record was built may
            // be older.
            data->status = cloud->lastFinanzenStatus();
        }
    }
    qorOverlayWizzardDialog::initAfterShow();
}

// Entry point for both uses of the wizard. The early returns leave before anything is created, so
// they need no cleanup. Once the wizard has been shown, the code runs through to the end, whether
// it was completed or cancelled.
void startBankingEinrichtung(QWidget* parent, int startType)
{
    const QString title = m(QStringLiteral("$TR(ORVIKBANKING)"));
    if (rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("BankingFall"), QStringLiteral("FileProperties"))) {
        QorServices::Message::message(parent, title,
                                      m(QStringLiteral("In diesem Musterfall ist $TR(ORVIKBANKING) bereits vorbereitet. "
                                                       "Eine Einrichtung ist nicht notwendig.")));
        return;
    }
    QOR::OrvikBankingPlugin* p = plugin();
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    const bool import = startType == int(BankingEinrichtungWizardType::Import);
    if (import) {
        if (!p || QOR::OrvikBankingPlugin::countVisibleCSVAccounts() == 0) {
            QorServices::Message::message(parent, title, QStringLiteral("Sie haben noch keine Buchungen importiert."));
            return;
        }
    } else {
        if (!rsCloudLoginDialog::checkCloudApi(parent, false))
            return;
        QString text;
        // Asks only when the helper demands it, and shows the account name stored in the .acc file
        // next to the case. An answer other than 1 ends the start.
        if (QOR::AutomaticHelper::mustAskForBankingOrBox(text)) {
            const cloudFile acc = cloudFile::fromAccFile(Einrichtung::caseFileName() + QStringLiteral(".acc"));
            if (QOR::AutomaticHelper::showAutomaticInFalschemKonto(QOR::AutomaticHelper::getBankingOrBoxType(), parent,
                                                                   text, acc.accountName, 2)
                != 1)
                return;
        }
    }

    QString userId;
    QString account;
    FinanzenStatus status;
    if (!import) {
        const QString file = Einrichtung::caseFileName();
        // Such a case file brings its own account, which is used even without a login. The current
        // login may belong to a different account, which is why the skip condition below compares
        // the ids.
        if (!file.isEmpty() && rsZuzudiDozarUtils::isZuzudiDozarFall(file)) {
            const cloudFile acc = cloudFile::fromAccFile(file + QStringLiteral(".acc"));
            userId = acc.accountId;
            account = acc.accountName;
            if (cloud->isLoggedIn())
                status = cloud->lastFinanzenStatus();
        } else if (cloud->isLoggedIn()) {
            userId = cloud->accountId().toString();
            account = cloud->accountName();
            status = cloud->lastFinanzenStatus();
            // Looks for a banking entry that names another account than the one logged in. If A is
            // logged in and an entry with an e-mail belongs to B, A is logged out and id, name and
            // status are reset, so the wizard starts with the login page. Entries without an
            // e-mail are passed over.
            for (const QOR::AutomaticAccounts& a : QOR::CheckAutomaticAccounts::check(QString())) {
                if (a.getFunction() == QOR::AutomaticAccounts::Banking && !a.getZelmkontoEmail().isEmpty()
                    && a.getZelmkontoID() != cloud->accountId()) {
                    cloud->logout();
                    userId.clear();
                    account.clear();
                    status = FinanzenStatus();
                    break;
                }
            }
        }
    }
    // Checked before the wizard is built, so there is nothing to free on this return.
    if (unreachable(status)) {
        QorServices::Message::message(parent, QStringLiteral("Fehler"),
                                      m(QStringLiteral("Der Server für $TR(ORVIKBANKING) steht zurzeit nicht zur "
                                                       "Verfügung. Bitte versuchen Sie es später noch einmal.")));
        return;
    }

    auto* wizard = new BankingEinrichtungWizard(parent);
    auto* data = dynamic_cast<BankingEinrichtungWizard_*>(
        rsDialogFactory::buildDatenBasePtr(wizard, QString::fromLatin1(BankingEinrichtungWizard_::ClassName)));
    data->setStartType(startType);
    data->setUserGlobalId(userId);
    data->setZelmkonto(account);
    data->status = status;
    wizard->appendPage(new BankingEinrichtungPage1(wizard, data));
    wizard->appendPage(new BankingEinrichtungPage2(wizard, data));
    wizard->appendPage(new BankingEinrichtungPage3(wizard, data));

    // Decides whether only the account selection is shown. Imports always go straight there.
    // Otherwise the logged-in account must be the one determined above, a source must be set up,
    // and the load must succeed with at least one account. If one source fails, the message
    // appears and the user goes through all pages, even if the other source delivered accounts.
    bool skip = false;
    if (import) {
        skip = true;
    } else if (!userId.isEmpty() && cloud->isLoggedIn() && cloud->accountId() == QOR::UserGlobalId(userId)
               && anySetUp(status)) {
        const bool ok = BankingEinrichtung::loadWithProgress(parent, data);
        if (!ok)
            BankingEinrichtung::showLoadFailure(parent, data);
        if (ok && (!data->brelquistAccounts.isEmpty() || !data->cooperationAccounts.isEmpty()))
            skip = true;
    }
    if (skip) {
        wizard->overjumpPage(true, BankingEinrichtungPage1::Id);
        wizard->overjumpPage(true, BankingEinrichtungPage2::Id);
        // Set for a skipped start of either kind, so also for imports.
        data->setAlreadyConfigured(true);
    }

    int state = 0;
    {
        // The block ends the shading as soon as the wizard closes, so the messages below appear
        // over a normal window.
        QorServices::DarkenWidgetRAII shade(parent);
        wizard->showCancelOnLastPage(true);
        wizard->noReturnFromLastPage(true);
        state = wizard->showWizzard(qorOverlayWizzardBase::StateRunning);
    }

    if (state == qorOverlayWizzardBase::StateCompleted) {
        if (!p) {
            // Without the plugin the visible accounts cannot be queried, so no success message is
            // shown.
            qor_logAssert(kSource, __LINE__, QStringLiteral("Kein Buchungs-Plugin"));
        } else if (!p->getVisibleBookingAccounts().isEmpty()) {
            // Reached only if at least one booking account is visible. Someone who completes the
            // wizard without one gets no message.
            if (skip) {
                QorServices::Message::message(
                    parent, m(QStringLiteral("$TR(ORVIKBANKING) - Kontoauswahl wurde bearbeitet")),
                    m(QStringLiteral("Sie haben die Auswahl Ihrer Konten erfolgreich bearbeitet. Ihre Buchungen werden "
                                     "abgerufen und automatisch an den passenden Stellen Ihrer Steuererklärung angezeigt.")));
            } else {
                const QString doneTitle = m(QStringLiteral("$TR(ORVIKBANKING) mit $TR(brelquist) erfolgreich eingerichtet"));
                // The count is read from the record, so this must happen before the record is
                // released below.
                if (data->count("buchungencount") > 0)
                    QorServices::Message::messageWithAnimation(
                        parent, doneTitle,
                        m(QStringLiteral("Ihre Buchungen werden jetzt automatisch in den passenden Bereichen Ihrer "
                                         "Steuererklärung angezeigt. Zum Aufruf Ihrer Buchungen klicken Sie auf den blauen "
                                         "Schalter unten rechts.<br/><br/>")
                          + kTipp + kTippText),
                        QStringLiteral(":/animation/AUFRUF_BANKING"), 320, 200);
                else
                    QorServices::Message::messageWithAnimation(
                        parent, doneTitle,
                        m(QStringLiteral("Sie haben $TR(brelquist) erfolgreich eingerichtet.<br /><br />"))
                            + QStringLiteral("<b>Hinweis zu den Buchungen:</b><br />Es wurden keine Buchungen importiert, "
                                             "die als steuerlich relevant eingestuft wurden.<br /><br />")
                            + m(kTipp) + m(kTippText),
                        QString(), -1, -1);
            }
        }
    }

    // The pages hold plain pointers to the record, so the wizard with its pages goes first and the
    // record after it.
    delete wizard;
    data->release();

    // From here on the refresh runs for every end state, since the wizard may have changed
    // accounts before being cancelled.
    Einrichtung::refreshAfterWizard();
    if (rsCommonMainWindow* main = rs_getCommonMainWindow()) {
        if (auto* starter = main->findChild<QOR::BookingStarter*>()) {
            // The booking view is closed only after a full setup run; when pages were skipped it
            // stays as it is. The visibility check follows in both cases.
            if (!skip)
                starter->slotBookingClose();
            starter->slotCheckVisibility();
        }
    }
    rsMainWidgetFactory::reloadHelpPage(false);
    if (Vezave* v = GetVezavePtrGlobal(ProjektIndex::defaultIndex()))
        v->SetSichernNoetig();
    // With neither booking accounts nor CSV accounts visible, the overview would have nothing left
    // to show.
    if (p && p->getVisibleBookingAccounts().isEmpty() && QOR::OrvikBankingPlugin::getVisibleCSVAccounts().isEmpty())
        QOR::BankingOverview::closeIfOpen(parent);
}
