#pragma once
#include <QString>
#include <QStringList>

class QWidget;

namespace QOR {

// Style sheets of the styled widgets: ":/css/" + class name + ".css". "@COLOR_NAME@" in a sheet
// stands for the named colour, so a sheet follows the interface mode when it is read again.
class Css
{
public:
    // The sheet of one class, colours filled in; empty when there is none.
    static QString styleSheet(const QString& className);
    static bool hasStyleSheet(const QString& className);
    // Gives the widget the sheets of the classes, in order, and reloads them on every
    // QOR::CustomEvent::InterfaceModeChange the widget receives.
    static void apply(QWidget* widget, const QStringList& classNames);
    static void apply(QWidget* widget, const QString& className) { apply(widget, QStringList{className}); }
    // Sends QOR::CustomEvent::InterfaceModeChange to every widget of the application.
    static void interfaceModeChanged();
};

} // namespace QOR
