#include "vezave/ovlwebportal.h"
#include "kcore20/datenbase.h"
#include "kcore20/projektindex.h"
#include "kcore20/vezave.h"

EuroType OvlWebPortal::berechneBMG(bool& flag, QList<BmgItem>& items)
{
    flag = false;
    items.clear();
    const ProjektIndex index = ProjektIndex::activeIndex();
    Vezave* vezave = GetVezavePtrGlobal(index);
    if (!vezave || !index.getVezaveberechnungPtr())
        return EuroType::null();
    qint64 total = 0;
    for (int person = 0; person < 2; ++person) {
        const QString path = person == 0 ? QStringLiteral("Ea_[M]\\Ea0001_") : QStringLiteral("Ea_[F]\\Ea0001_");
        DatenBase* wage = vezave->GetDB(path, true, false, true);
        if (!wage)
            continue;
        const QString who = person == 0 ? QString() : QStringLiteral(" (Ehegatte)");
        const DatenTyp gross = wage->getValue(QStringLiteral("ea1_Bruttoarbeitslohn"));
        const DatenTyp costs = wage->getValue(QStringLiteral("ea1_Werbungskosten"));
        if (!gross.isEmpty() && gross.toDouble() != 0) {
            const EuroType amount = EuroType::fromDouble(gross.toDouble());
            items << BmgItem(QStringLiteral("N"), QStringLiteral("Bruttoarbeitslohn") + who, amount);
            total += amount.getCent();
        }
        if (!costs.isEmpty() && costs.toDouble() != 0) {
            const EuroType amount = EuroType::fromDouble(-costs.toDouble());
            items << BmgItem(QStringLiteral("N"), QStringLiteral("Werbungskosten") + who, amount);
            total += amount.getCent();
        }
    }
    return items.isEmpty() ? EuroType::null() : EuroType::fromCent(total);
}
