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
    QorServices::Message::message(mainWindow, QStringLiteral("Hinweis"),
                                  QStringLiteral("Diese Funktion steht in dieser Version noch nicht zur Verfügung."));
}

int tachoFlyoutCalls() { return calls(); }
