#pragma once
#include <QString>
#include <Qt>
#include <functional>

class QWidget;
class rsCloudLoginWidget;
class zWinDialog;
namespace QOR {
class LayerButton;
class OrvikBankingPlugin;
} // namespace QOR

// What the set-up wizards' pages share.
namespace Einrichtung {
// The page heading: "<table ...><h3>title</h3>...".
QString header(const QString& title);
// Gives the page a vertical layout that starts with its heading (object name "header").
void addHeader(QWidget* page, const QString& title);
void setHeader(QWidget* page, const QString& title);
// The program's booking plug-in, null when none is registered.
QOR::OrvikBankingPlugin* plugin();
// The text with its macros expanded.
QString expand(const QString& text);
// The login form of a login page in place of its control "test"; Return in the form, Ctrl+Enter
// and Ctrl+Return on the page run login (the page's forward step).
rsCloudLoginWidget* addLoginWidget(zWinDialog* page, const std::function<void()>& login);
// The forward caption of a login page: "Weiter" while logged in, else "Anmelden".
QString loginForwardText();
// Logs in with the form, or renews the login that stands; answers whether one stands afterwards.
bool signIn(rsCloudLoginWidget* login);
// The page's video button (object name "videoButton", the pixmap with a play icon) in place of
// its control "video"; maxHeight > 0 limits the row. The button is shown only when the video
// (its id) is installed.
QOR::LayerButton* addVideoButton(zWinDialog* page, int videoId, const QString& pixmap, int stretch, Qt::Alignment alignment,
                                 int maxHeight = 0);
// The case's other automatic service (function `otherFunction`) was set up with another cloud
// account than the one just logged in: logs out, shows `message` (its %1 is the other account's
// address), puts that address into the login form and answers true.
bool refuseOtherServiceAccount(QWidget* page, rsCloudLoginWidget* login, int otherFunction, const QString& message);
// The main window's case file name (empty without one).
QString caseFileName();
// Ribbon or toolbar after a set-up wizard, by the edition switches.
void refreshAfterWizard();
} // namespace Einrichtung
