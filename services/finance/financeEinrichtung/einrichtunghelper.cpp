/*
 * Building blocks shared by the pages of the set-up wizards: headings, the cloud login form with
 * its shortcuts, a video tile, the sign-in step and the refresh of ribbon or toolbar afterwards.
 * The login form and the video tile take the place of named placeholder controls of the page. No
 * login state is kept here: the functions ask the rsCloudAccessManager singleton each time, so
 * caption, sign-in and account check follow the login that stands at that moment.
 */
#include "einrichtunghelper.h"
#include "kgui20/help/rsvideobrowser.h"
#include "services/finance/core/orvikbankingplugin.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/mainwindow/rsribbontoolbarview.h"
#include "kgui20/cloud/automatichelper.h"
#include "qorservices512/message.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kgui20/cloud/rscloudloginwidget.h"
#include "kgui20/dataview/zwindialog.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include "QorSdkGui/layerbutton.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace Einrichtung {

QString header(const QString& title)
{
    return QStringLiteral("<table border=0 cellspacing=0 cellpadding=0 width=95%><tr><td><h3>%1</h3></td></tr></table>")
        .arg(title);
}

void addHeader(QWidget* page, const QString& title)
{
    auto* layout = new QVBoxLayout(page);
    auto* heading = new QLabel(header(title), page);
    heading->setObjectName(QStringLiteral("header"));
    heading->setTextFormat(Qt::RichText);
    layout->addWidget(heading);
}

// Finds the label by the object name that addHeader gave it, so the name has to be the same in
// both; on a page without such a label nothing happens.
void setHeader(QWidget* page, const QString& title)
{
    if (auto* heading = page->findChild<QLabel*>(QStringLiteral("header")))
        heading->setText(header(title));
}

// The cast also gives null for a registered plug-in of another class, so callers have to test the
// result.
QOR::OrvikBankingPlugin* plugin()
{
    return dynamic_cast<QOR::OrvikBankingPlugin*>(
        QOR::BookingFactory::instance()->getPlugin(QOR::BookingPluginType::Orvik));
}

QString expand(const QString& text) { return rs_replaceMacroText(text); }

rsCloudLoginWidget* addLoginWidget(zWinDialog* page, const std::function<void()>& login)
{
    auto* widget = new rsCloudLoginWidget(10, page);
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // With the page as context object these connections end when the page is destroyed, so login
    // cannot run for a page that is gone.
    QObject::connect(widget, &rsCloudLoginWidget::canLogin, page, login);
    // A new account is a login: the page goes on as after one (queued: the widget's click ends first).
    QObject::connect(widget, &rsCloudLoginWidget::accountCreated, page, login, Qt::QueuedConnection);
    // Qt tells the main Return key and the Enter key of the number pad apart, so each needs its
    // own shortcut.
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL + Qt::Key_Enter), QKeySequence(Qt::CTRL + Qt::Key_Return)}) {
        auto* sc = new QShortcut(key, page);
        sc->setContext(Qt::WindowShortcut);
        QObject::connect(sc, &QShortcut::activated, page, login);
    }
    page->replaceControlInLayout(widget, QStringLiteral("test"), true, 100, Qt::Alignment());
    page->setFirstFocusWidget(widget->getFirstFocusWidget());
    return widget;
}

QString loginForwardText()
{
    return rsCloudAccessManager::getInstance()->isLoggedIn() ? QOR::KnownButtonStrings::Weiter()
                                                             : QOR::KnownButtonStrings::Anmelden();
}

// A standing login is only renewed and the form stays unread. With a null form and no login
// nothing is tried, and the answer is false.
bool signIn(rsCloudLoginWidget* login)
{
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (cloud->isLoggedIn())
        cloud->renewLogin();
    else if (login)
        login->anmelden();
    return cloud->isLoggedIn();
}

QOR::LayerButton* addVideoButton(zWinDialog* page, int videoId, const QString& pixmap, int stretch, Qt::Alignment alignment,
                                 int maxHeight)
{
    auto* button = new QOR::LayerButton(QString(), QString(), nullptr, 0);
    button->setObjectName(QStringLiteral("videoButton"));
    button->setBackgroundImage(pixmap);
    button->setLayerIcon(QStringLiteral("icon:PLAY"), QSize());
    button->setIconSize(QSize(32, 32));
    // The box lets the height limit and the visibility act on the whole row, while the caller gets
    // the button inside it.
    auto* box = new QWidget(page);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(button);
    if (maxHeight > 0)
        box->setMaximumHeight(maxHeight);
    page->replaceControlInLayout(box, QStringLiteral("video"), false, stretch, alignment);
    // A tile for a video this installation lacks would only lead to "not installed".
    box->setVisible(rsVideoBrowser::isInstalled(videoId));
    return button;
}

// Stops at the first valid entry of the other function whose account differs from the one logged
// in. Without such an entry nothing changes and the caller may go on.
bool refuseOtherServiceAccount(QWidget* page, rsCloudLoginWidget* login, int otherFunction, const QString& message)
{
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    for (const QOR::AutomaticAccounts& a : QOR::CheckAutomaticAccounts::check(QString())) {
        if (!a.isValid() || a.getFunction() != otherFunction || a.getZelmkontoID() == cloud->accountId())
            continue;
        cloud->logout();
        // Macros are expanded before the address goes in, so the address itself is not read as
        // macro text. It is escaped for the message but put into the form unescaped.
        qorMessageError(page, expand(message).arg(a.getZelmkontoEmail().toHtmlEscaped()), false,
                        QStringLiteral("Fehler"));
        login->preSetUsername(a.getZelmkontoEmail(), true, QString());
        return true;
    }
    return false;
}

QString caseFileName()
{
    auto* main = dynamic_cast<rsProjectMainWindow*>(rs_getCommonMainWindow());
    return main ? main->getFName() : QString();
}

// The toolbar option picks the view to update, and in both cases the ribbon option must be on as
// well; without it nothing is refreshed.
void refreshAfterWizard()
{
    rsCommonMainWindow* main = rs_getCommonMainWindow();
    const bool ribbon = rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_RIBBON"));
    if (rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_TOOLBAR"))) {
        if (ribbon && rsRibbonToolbarView::getInstance())
            rsRibbonToolbarView::getInstance()->updateView();
    } else if (ribbon && main) {
        main->updateRibbon();
    }
}

} // namespace Einrichtung
