// The comparison of two member records: one difference row per differing tag.
#include "vezave/ovlwebportal.h"
#include "qorplatformapi512/testflags.h"

QMap<QString, DIFFDATA> OvlWebPortal::compareMembers(const MitgliedDaten& first, const MitgliedDaten& second)
{
    QMap<QString, DIFFDATA> rows;
    if (first.isEmpty() && second.isEmpty())
        return rows;
    const QMap<QString, QString> titel = getSpaltentitel();
    QStringList tags = first.keys();
    for (auto it = second.cbegin(); it != second.cend(); ++it)
        if (!first.contains(it.key()))
            tags << it.key();
    const bool mitTag = QOR::global::rs_getTestFlags() & 0x4;
    for (const QString& tag : tags) {
        if (tag == QLatin1String(OvlTag::RNr))
            continue;   // the reference id is the case's own, never a difference
        const QString a = first.value(tag);
        const QString b = second.value(tag);
        if (a.trimmed() == b.trimmed())
            continue;
        QString label = titel.value(tag);
        if (mitTag)
            label += QStringLiteral(" (%1)").arg(tag);
        rows.insert(tag, DIFFDATA(label, a, b, 0));
    }
    return rows;
}
