#include "kgui20/navigation/rsordermode.h"

namespace {
QString& orderMode()
{
    static QString mode;
    return mode;
}
} // namespace

QString rs_getOrderMode() { return orderMode(); }
void rs_setOrderMode(const QString& mode) { orderMode() = mode; }
