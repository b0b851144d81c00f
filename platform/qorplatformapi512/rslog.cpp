#include "rslog.h"
void rs_logInfo(const QString&) {}
