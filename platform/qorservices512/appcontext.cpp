#include "appcontext.h"
#include "qorplatformapi512/testflags.h"
#include <QApplication>

namespace QorServices {

namespace {
bool& terminal()
{
    static bool t = false;
    return t;
}
} // namespace

bool AppContext::isTestMode() { return rs_isAnyTest(); }

bool AppContext::isTerminalApplication()
{
    return terminal() || !qobject_cast<QApplication*>(QCoreApplication::instance());
}

void AppContext::setTerminalApplication(bool on) { terminal() = on; }

namespace {
bool& velmo()
{
    static bool on = false;
    return on;
}
} // namespace

bool AppContext::isVelmoVersion() { return velmo(); }
void AppContext::setVelmoVersion(bool on) { velmo() = on; }

} // namespace QorServices

namespace {
bool& orvikWeb()
{
    static bool on = false;
    return on;
}
} // namespace

bool QorServices::Platform::isOrvikWeb() { return orvikWeb(); }
void QorServices::Platform::setOrvikWeb(bool on) { orvikWeb() = on; }
