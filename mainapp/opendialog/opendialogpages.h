#pragma once
#include "kcore20/program/project.h"
#include <QString>
#include <QVariant>
#include <Qt>

class QObject;

class QWidget;
class rsDroMainWindow;
namespace QOR {
class Label;
class OverviewButton;
}

// What the pages of the open dialog share.
namespace OpenDialogPages {

// The page caption: font size 8, indented by indent.
QOR::Label* caption(const QString& text, QWidget* page, int indent);
// A large button with a 24 x 24 icon and the arrow accessory.
QOR::OverviewButton* bigButton(QWidget* page, const QString& title, const QString& icon);
// The program's main window, or null (then the pages do nothing on it).
rsDroMainWindow* mainWindow();
// The framework's common main widget, or null.
QWidget* mainWidget();
// Closes every window of the framework's dialog window stack.
void closeDialogStack();
// Calls the main window's mode selection by name; queued runs it after the dialog has closed.
void handleModiSelection(QObject* main, PROGRAM_MODE mode, unsigned long command, Qt::ConnectionType how);
// Options and the INI key the pages write.
void setPrivateOption(const QString& key, const QVariant& value);
void writeLastProject(const QString& path);

} // namespace OpenDialogPages
