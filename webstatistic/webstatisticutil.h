#pragma once

#include "webstatistic/eurotype.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

// A count with its share in percent (0.0 until computed).
struct CountShare
{
    int count = 0;
    double percent = 0.0;
};

class WebStatisticUtil
{
public:
    using EuroType = webstat::EuroType;

    using IntBand = QPair<int, int>;  // both bounds inclusive; second -1 = open upwards
    using IntBandList = std::vector<IntBand>;

    struct EuroBand
    {
        EuroType from;  // inclusive
        EuroType to;    // exclusive; -1 = open upwards
    };
    using EuroBandList = std::vector<EuroBand>;

    static double percentage(int part, int total, bool asFraction);
    static EuroType average(EuroType sum, int count);

    static IntBandList makeIntBands(int first, int last, int step);
    static IntBandList makeAgeBands();
    static int findIntBand(const IntBandList &bands, int value);

    static EuroBandList makeEuroBands(EuroType first, EuroType last, EuroType step);
    static EuroBandList makeWageBands();
    static int findEuroBand(const EuroBandList &bands, const EuroType &value);
    static QString euroBandLabel(const EuroBandList &bands, int index);

    // German money text of a case file ("1.234,56 €") -> amount; empty amount when unparsable.
    static EuroType euroFromText(const QString &text);

    // Cell texts of the report.
    static QString money(const EuroType &value) { return value.getText(2, 12); }
    static QString fixed2(double value) { return QString::number(value, 'f', 2); }
    static QString countPercent(const CountShare &c);  // "%1 (%2 %)"
    static QString countPercent(int count, double percent);

    // Replaces the placeholders of text (keys written with their percent signs, "%name%")
    // in one pass over text; inserted values are never searched again.
    static QString fillPlaceholders(const QString &text, const QHash<QString, QString> &values);
    // Fills %1..%9 in one pass, the first argument into the lowest number present, the
    // second into the next, as QString::arg would, but an argument holding "%2" stays as it is.
    static QString fillArgs(const QString &text, const QStringList &args);
};
