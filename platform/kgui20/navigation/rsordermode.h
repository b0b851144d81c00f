#pragma once
#include <QString>

// Order mode of the navigation ("sp", "ph" or "" for the standard order).
QString rs_getOrderMode();
void rs_setOrderMode(const QString& mode);
