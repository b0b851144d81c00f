/*
 * Looks up a bank by its code in a hash that is filled from the shipped list on the first call and
 * kept for the rest of the run.
 */
#include "kcore20/resources/bankleitzahl.h"
#include <QFile>
#include <QHash>
#include <QPair>
#include <QStringList>
#include <QTextStream>

#include "kcore20/resources/listresource.h"

namespace {
// "code;name;place" per line; "#" starts a comment line.
QHash<QString, QPair<QString, QString>> ladeListe()
{
    QHash<QString, QPair<QString, QString>> banks;
    // Asking for three fields makes p.at(0) to p.at(2) valid; a later line with the same code
    // replaces the earlier one.
    for (const QStringList& p : rs_readListResource(QStringLiteral(":/rsc/bankleitzahlen.txt"), 3))
        banks.insert(p.at(0), qMakePair(p.at(1), p.at(2)));
    return banks;
}
} // namespace

bool QOR::global::GetBankFromBlz(const QString& blz, QString& name, QString& ort)
{
    static const QHash<QString, QPair<QString, QString>> banks = ladeListe();
    const auto it = banks.constFind(blz.trimmed());
    if (it == banks.constEnd())
        return false;
    name = it.value().first;
    ort = it.value().second;
    return true;
}
