#pragma once
#include "kcore20/parser/rsstatusflags.h"
#include "qorservices512/navipath.h"
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

class TVezave;

// One amount of the income-tax computation that the tax slider can change.
struct VezaveSchieberKategorie
{
    QString path;        // variable of the amount; the map key
    int person = 2;      // person argument of the threshold query: 0, 1, 2 none
    QString label;
    QString deltaPath;   // change variable; empty for the refund row
    int deltaKind = 0;   // number of the category in the threshold query
    double baseAmount = 0;
    double change = 0;
    double newAmount = 0;
    double threshold1 = 0;
    double threshold2 = 0;
    rsStatusFlags flags;
    double range = 0;    // width of the slider scale

    bool hasDeltaVariable() const { return !deltaPath.isEmpty(); }
    bool changeWithoutEffect() const { return hasDeltaVariable() && flags.isFlag(16); }
    bool isAnyFlag(unsigned long mask) const { return (flags.flags() & mask) != 0; }
};
Q_DECLARE_METATYPE(VezaveSchieberKategorie*)

using VezaveSchieberKategorieMap = QMap<QString, VezaveSchieberKategorie*>;

// The refund row every change is measured by.
inline QString taxRefundKey() { return QStringLiteral("ZahlungErstattungAbschlusszahlung"); }

enum class TaxLookupMode { Fill, Update };

// A map with one filled record per row of the category table; the caller owns it (and
// deletes the records with deleteTaxCategoryMap).
VezaveSchieberKategorieMap* buildTaxCategoryMap(TVezave* computation);
void deleteTaxCategoryMap(VezaveSchieberKategorieMap* map);
// Fills (after a new copy) or refreshes (after a recomputation) one record.
void lookupTaxVariable(VezaveSchieberKategorie* record, TVezave* computation, TaxLookupMode mode);
void refreshTaxCategories(VezaveSchieberKategorieMap* map, TVezave* computation, TaxLookupMode mode);
// The category keys (0 to 3) a dialog path of the tips section selects, in slider order.
QStringList taxCategoryKeysForPath(const QorServices::NaviPath& path);
// Range of the slider scale from the base amount and the flag word.
double taxCategoryRange(double baseAmount, const rsStatusFlags& flags);
