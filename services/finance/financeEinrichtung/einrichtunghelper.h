#pragma once
#include <QString>
#include <functional>

class QWidget;
class rsCloudLoginWidget;
class zWinDialog;
namespace QOR {
class OrvikBankingPlugin;
}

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
// The main window's case file name (empty without one).
QString caseFileName();
// Ribbon or toolbar after a set-up wizard, by the edition switches.
void refreshAfterWizard();
} // namespace Einrichtung
