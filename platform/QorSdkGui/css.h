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
    // A sheet by its resource path (":/css/AccountView.css"), colours filled in; empty when missing.
    static QString externalCss(const QString& resourcePath);
    // Applies the style sheet again after a dynamic property ("style") or the object name changed.
    static void repolish(QWidget* widget);

    // The style switches of the run. Flag 0: the program's own sheets are left out (the widget
    // set's defaults only).
    static Css* instance();
    bool flag(int index) const { return index >= 0 && index < 8 && (m_flags & (1u << index)); }
    void setFlag(int index, bool on);

private:
    unsigned m_flags = 0;
};

} // namespace QOR
