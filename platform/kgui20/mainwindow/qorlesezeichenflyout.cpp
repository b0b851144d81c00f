#include "kgui20/mainwindow/qorlesezeichenflyout.h"

namespace {
int g_opened = 0;
int g_updates = 0;
} // namespace

void qorLesezeichenFlyout::open(QWidget*) { ++g_opened; }
int qorLesezeichenFlyout::openCount() { return g_opened; }

namespace QOR {
void NotizHelper::updateNumberOfNotizenLesezeichen(bool) { ++g_updates; }
int NotizHelper::updateCount() { return g_updates; }
} // namespace QOR
