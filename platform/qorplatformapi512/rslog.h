#pragma once
#include <QString>
void rs_logInfo(const QString& text);
