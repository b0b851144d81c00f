#include "tachoflyout.h"
#include "qorservices512/message.h"

namespace {
int& calls()
{
    static int n = 0;
    return n;
}
} // namespace

void showTachoFlyout(QWidget* mainWindow)
{
    ++calls();
    QorServices::Message::notAvailable(mainWindow);
}

int tachoFlyoutCalls() { return calls(); }
