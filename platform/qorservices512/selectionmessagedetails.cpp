#include "selectionmessagedetails.h"
#include "parser.h"
#include "qorplatformapi512/rslog.h"

namespace QorServices {

namespace {
struct State
{
    std::function<void(const QString&)> linkHandler;
    QStringList help;
    QStringList links;
};
State& st()
{
    static State s;
    return s;
}
} // namespace

QString SelectionMessageDetails::replaceMacro(const QString& text) { return Parser::replaceMacro(text); }

void SelectionMessageDetails::openHelp(const QString& page)
{
    st().help << page;
    rs_logInfo(QStringLiteral("Hilfe angefordert: ") + page);
}

void SelectionMessageDetails::openLink(const QString& url)
{
    if (st().linkHandler) {
        st().linkHandler(url);
        return;
    }
    st().links << url;
    rs_logWarning(QStringLiteral("Link ohne Verteiler: ") + url);
}

void SelectionMessageDetails::setLinkHandler(std::function<void(const QString&)> handler) { st().linkHandler = std::move(handler); }
QStringList SelectionMessageDetails::helpRequests() { return st().help; }
QStringList SelectionMessageDetails::unhandledLinks() { return st().links; }
void SelectionMessageDetails::clearRequests()
{
    st().help.clear();
    st().links.clear();
}

} // namespace QorServices
