// Login to the cloud account at start, logout in two steps, the account panel, the server
// configuration and the question when a cloud transfer stalls.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/cloud/cloudfile.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/text/rsglobalpath.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/resources/rstranslate.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/text/zdate.h"
#include "kgui20/cloud/cloudlogincore.h"
#include "kgui20/cloud/cloudribbonflyout.h"
#include "kgui20/elster/qorastlogindata.h"
#include "kgui20/backstage/rsbackstagewidgetnative.h"
#include "kgui20/cloud/rscloudlogin2factordialog.h"
#include "kgui20/cloud/rscloudlogindialog.h"
#include "kgui20/cloud/rscloudloginwidget.h"
#include "kgui20/cloud/rscloudserverdlg.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/mainwindow/rsribbontoolbarview.h"
#include "kgui20/mainwindow/rsribbonwidget.h"
#include "qorplatformapi512/clock.h"
#include "qorservices512/darkenwidgetraii.h"
#include "qorservices512/dialoghelper.h"
#include "qorservices512/message.h"
#include "qorservices512/transparentmessage.h"
#include "qorservices512/waitcursor.h"
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace {
const QString Private = QStringLiteral("Private");
const QString LastLogin = QStringLiteral("AutomaticLoginAtStartLastLogin");
const QString StartChoice = QStringLiteral("AutomaticAtStartAuswahl");
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
rsCloudAccessManager* cloud() { return rsCloudAccessManager::getInstance(); }

// The login dialog follows: the stored login is forgotten and the choice set to "dialog".
void forgetStoredLogin()
{
    QOR::CloudLoginCore::deleteLogin();
    opt()->updateOptionData(StartChoice, QString(), 1);
    opt()->updateOptionData(LastLogin, Private, QStringLiteral("set"));
}

// Address where the user can switch the second factor off.
QString twoFactorPage()
{
    return opt()->getOptionString(QStringLiteral("TwoFactorSettingsUrl"), Private,
                                  QStringLiteral("https://web.orvik-konto.de/sicherheit"));
}
} // namespace

bool rsDroMainWindow::tryStoredLogin()
{
    const QString marker = opt()->getOptionString(LastLogin, Private);
    if (marker == QLatin1String("set"))
        return false;
    const QDate last = QDate::fromString(marker, QStringLiteral("dd.MM.yyyy"));
    if (!last.isValid() || last.daysTo(QorPlatformApi::Clock::today()) >= 30)
        return false;
    QString user;
    QString secret;
    if (!QOR::CloudLoginCore::getLogin(user, secret))
        return false;
    QOR::CloudLoginCore core;
    int wait = 0;
    rsCloudAccessManager::Error e;
    {
        QorServices::WaitCursor cursor;
        QorServices::DarkenWidgetRAII darken(this);
        e = core.login(user, secret, wait, getFName(0), false, false);
    }
    if (e.type() == rsCloudAccessManager::TwoFactorRequired) {
        if (wait > 3) {
            const QString page = twoFactorPage();
            QorServices::TransparentMessage note(
                this, {{QStringLiteral("2-Faktor-Authentifizierung deaktivieren?"), [page] { QOR::global::runFile(page); }}}, 0);
            note.setText(QStringLiteral("<p>Sie haben den Sicherheitscode zu oft falsch eingegeben.<br><br>Zur Sicherheit müssen Sie "
                                        "einige Sekunden warten,<br>bevor Sie den Code erneut eingeben können.</p>"));
            note.setCountdown(wait);
            note.exec();
        }
        rsCloudLogin2FactorDialog second(user, this);
        second.exec();
        if (second.errorcode().isOk() && core.afterTwoFactor().isOk())
            return true;
        cloud()->logout(true);
        return false;
    }
    return e.isOk();
}

void rsDroMainWindow::showAutomaticLoginDialog()
{
    if (cloud()->isLoggedIn())
        return;
    if (property("NoAutomaticLoginDialog").isValid() && property("NoAutomaticLoginDialog").toBool())
        return;
    if (opt()->getBoolOption(QStringLiteral("Quitbyuser_Onstart_Status"), Private))
        return;
    const bool allowed = rs_execute(QStringLiteral("automaticLoginAllowed()==1")) != 0;
    bool offer = false;
    if (allowed) {
        if (opt()->getOptionString(LastLogin, Private) == QLatin1String("init"))
            opt()->updateOptionData(LastLogin, Private, QStringLiteral("set"));
        offer = opt()->getOptionInt(StartChoice, QString()) != 2;
    }
    if (!offer)
        return;
    QWidget* parent = QorServices::DialogHelper::getDialogParent();
    if (!rsCloudLoginDialog::checkCloudApi(parent, true)) {
        if (!(opt()->getBoolOption(QStringLiteral("ShowCloudServerselectionBeforeLogin"), Private)
              && rsCloudLoginWidget::showServerSelection(parent) && rsCloudLoginDialog::checkCloudApi(parent, true)))
            return;
    }
    if (opt()->getOptionInt(StartChoice, QString()) == 0 && tryStoredLogin())
        return;

    rsCloudLoginDialog dialog(parent, 16);
    const bool recovery = property("isCloudFileRecovery").toBool();
    if (recovery) {
        const cloudFile open = cloudFile::fromAccFile(getFName(0) + QStringLiteral(".acc"));
        if (!open.accountName.isEmpty())
            dialog.preSetUsername(open.accountName, false);
    }
    forgetStoredLogin();
    dialog.exec();
    if (recovery) {
        setProperty("isCloudFileRecovery", false);
        if (!cloud()->isLoggedIn())
            QOR::global::PostQtWmCommand(3079, 0L, this);
    }
}

void rsDroMainWindow::logoutCloudStep1()
{
    if (!cloud() || !cloud()->isLoggedIn())
        return;
    if (rsZuzudiDozarUtils::isZuzudiDozarFall(getFName(0))) {
        rsCommandEvt close(3079);
        command(&close);
    }
    if (opt()->getOptionInt(StartChoice, QString()) == 0)
        forgetStoredLogin();
    emit logoutCloudStep1Finished();
}

void rsDroMainWindow::logoutCloudStep2()
{
    if (cloud() && cloud()->isLoggedIn())
        cloud()->logout(true);
}

void rsDroMainWindow::onCloudUserLoginStateChanged()
{
    if (rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_RIBBON"))) {
        if (!rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_TOOLBAR"))) {
            if (rsBackStageWidgetNative* backstage = rsBackStageWidgetNativeObject::instance())
                backstage->refreshPages(0, 4, 0x1000);
            updateRibbon();
        } else if (rsRibbonToolbarView::getInstance()) {
            rsRibbonToolbarView::getInstance()->updateView();
        }
    }
    rsMainWidgetFactory::reloadHelpPage(false);
}

void rsDroMainWindow::showCloudRibbonFlyout(QRect rect)
{
    if (!cloud()->isLoggedIn()) {
        rsCloudLoginDialog::showIfNeed(this, 0);
        return;
    }
    QWidget* ribbon = getRibbon() ? static_cast<QWidget*>(getRibbon()) : static_cast<QWidget*>(this);
    const QRect global(ribbon->mapToGlobal(rect.topLeft()), rect.size());
    auto* flyout = new QOR::CloudRibbonFlyout(ribbon, QPoint(global.center().x(), global.bottom()), Qt::WindowFlags(), ribbon);
    flyout->setAttribute(Qt::WA_DeleteOnClose);
    flyout->setPointerPosition(0x12);
    connect(flyout, &QOR::CloudRibbonFlyout::logoutClicked, this, &rsDroMainWindow::logoutCloudStep1, Qt::QueuedConnection);
    flyout->show();
}

void rsDroMainWindow::showCloudServerConfig()
{
    if (!rsZuzudiDozarUtils::isCloudActive() && !qorAstLoginData::isAstActive()) {
        // Said, not kept silent: the link of the help page must not seem dead.
        QorServices::Message::message(this, rs_replaceMacroText(QStringLiteral("$TR(ORVIK_WEB)")),
                                      QStringLiteral("Das Speichern von Fällen im Online-Konto ist ausgeschaltet. Sie schalten es "
                                                     "unter Hilfe › Einstellungen ein; dann zeigt die Server-Konfiguration "
                                                     "Server, Anmeldung und Ordner des Kontos."));
        return;
    }
    QorServices::DarkenWidgetRAII darken(this);
    rsCloudServerDlg dialog(nullptr);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.exec();
}

void rsDroMainWindow::cloudTimeout(QNetworkReply* reply, QTimer* timer)
{
    QPointer<QNetworkReply> guardedReply(reply);
    QPointer<QTimer> guardedTimer(timer);
    // "Ja" goes on (the default), "Nein" ends the transfer.
    QorServices::Message question(nullptr, rs_replaceMacroText(QStringLiteral("$TR(ORVIK_WEB)")),
                                  rs_replaceMacroText(QStringLiteral("Die Verbindung zu $TR(ORVIK_WEB) wurde unterbrochen. Möchten "
                                                                     "Sie die Übertragung fortsetzen?")),
                                  {QStringLiteral("Ja"), QStringLiteral("Nein")}, 0);
    // A reply that ends meanwhile closes the question: then the timer simply runs again.
    question.closeWhenDestroyed(reply);
    const int answer = question.exec();
    if (guardedReply && answer == 1) {
        guardedReply->abort();
        return;
    }
    if (guardedTimer)
        guardedTimer->start();
}
