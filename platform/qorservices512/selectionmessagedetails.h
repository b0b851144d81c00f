#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace QorServices {

// Services of the choice message box: its texts' macros, its help page and the links in its text.
class SelectionMessageDetails
{
public:
    // Expands the $-macros of a text of the box (the program's text replacement).
    static QString replaceMacro(const QString& text);
    // Shows a help page of the program help (the help viewer records the request).
    static void openHelp(const QString& page);
    // Hands a link clicked in the text to the link dispatcher, once one has been installed.
    static void openLink(const QString& url);

    static void setLinkHandler(std::function<void(const QString&)> handler);
    static QStringList helpRequests();
    static QStringList unhandledLinks();
    static void clearRequests();
};

} // namespace QorServices
