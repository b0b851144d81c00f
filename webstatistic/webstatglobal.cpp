/*
 * Supplies the tax year with an offset, the state names behind the numeric codes and a strict
 * decimal parser, none of which change shared state.
 */
#include "webstatistic/webstatglobal.h"

#include <QRegularExpression>

#include <cmath>

namespace webstat {

int vezavejahr(int offset) { return kVezavejahr + offset; }

QString bundeslandName(int code, bool langform)
{
    Q_UNUSED(langform)
    static const char *const names[] = {
        "Baden-Württemberg", "Bayern", "Berlin", "Brandenburg", "Bremen", "Hamburg",
        "Hessen", "Mecklenburg-Vorpommern", "Niedersachsen", "Nordrhein-Westfalen",
        "Rheinland-Pfalz", "Saarland", "Sachsen", "Sachsen-Anhalt", "Schleswig-Holstein",
        "Thüringen", "Ausland", "Kein Bundesland"};
    // 17 is the last index of names, so the bound must move with the table.
    if (code < 0 || code > 17)
        return QString();
    return QString::fromUtf8(names[code]);
}

bool toDouble(const QString &text, double &value)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!number.match(text).hasMatch())
        return false;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    // Written on success only; a failed call leaves value untouched.
    value = d;
    return true;
}

} // namespace webstat
