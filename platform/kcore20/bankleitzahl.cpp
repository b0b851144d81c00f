#include "bankleitzahl.h"
#include <QFile>
#include <QHash>
#include <QPair>
#include <QStringList>
#include <QTextStream>

namespace {
// "code;name;place" per line; "#" starts a comment line.
QHash<QString, QPair<QString, QString>> ladeListe()
{
    QHash<QString, QPair<QString, QString>> banks;
    QFile f(QStringLiteral(":/rsc/bankleitzahlen.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return banks;
    QTextStream in(&f);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char(';'));
        if (parts.size() >= 3)
            banks.insert(parts.at(0).trimmed(), qMakePair(parts.at(1).trimmed(), parts.at(2).trimmed()));
    }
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
