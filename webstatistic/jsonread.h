#pragma once

#include "webstatistic/eurotype.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Typed reads of the case files: a missing key or a value of another JSON type gives the
// key's default, so a damaged value never stops a case from being read.
namespace webstat {
namespace json {

bool readBool(const QJsonObject &o, const char *key);
// An integer that fits 32 bits; a fraction, NaN or an out-of-range number gives fallback.
int readInt(const QJsonObject &o, const char *key, int fallback);
QString readText(const QJsonObject &o, const char *key);
// A money text; the empty amount when the key is missing or the text does not convert.
EuroType readMoney(const QJsonObject &o, const char *key);
// "dd.MM.yyyy"; an invalid date for any other text or an impossible day.
QDate readDate(const QJsonObject &o, const char *key);
QJsonObject readObject(const QJsonObject &o, const char *key);
QJsonArray readArray(const QJsonObject &o, const char *key);

// Both index markers of a data path ("{3@2}", "{3}") become "{1@1}".
QString normalisePath(QString path);

} // namespace json
} // namespace webstat
