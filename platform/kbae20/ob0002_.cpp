#include "ob0002_.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"

namespace {
const rsAddDatenBaseBuildList regObp4(QStringLiteral("Obp0004_"), [] { return new Obp0004_; });
const rsAddDatenBaseBuildList regObp5(QStringLiteral("Obp0005_"), [] { return new Obp0005_; });
const rsAddDatenBaseBuildList regOb2(QStringLiteral("Ob0002_"), [] { return new Ob0002_; });
const rsAddDatenBaseBuildList regSts3(QStringLiteral("Sts0003_"), [] { return new Sts0003_; });

bool ownerMatches(int rowOwner, QorServices::BesitzerType owner, bool withBoth)
{
    if (owner == QorServices::BesitzerBeide)
        return true;
    return rowOwner == owner || (withBoth && rowOwner == QorServices::BesitzerBeide);
}

bool hasRow(const DatenBase* list, const QString& rowName, const QString& prefix, const QString& art,
            QorServices::BesitzerType owner, bool withBoth)
{
    for (const DatenBase* row : list->childrenNamed(rowName))
        if (row->getValue(prefix + QStringLiteral("Einkunftsart")).getText() == art
            && ownerMatches(row->getValue(prefix + QStringLiteral("Besitzer")).toInt(), owner, withBoth))
            return true;
    return false;
}
} // namespace

bool Obp000x_::hasEinkunftsart(const QString& art) const
{
    return !art.isEmpty()
           && getValue(QStringLiteral("obp_Einkunftsarten")).getText().split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(art);
}

bool Ob0002_::hasEinkunftsart(const QString& art, QorServices::BesitzerType owner) const
{
    return hasRow(this, QStringLiteral("Ob0003_"), QStringLiteral("ob3_"), art, owner, true);
}

bool Sts0003_::hasEinkunftsart(const QString& art, QorServices::BesitzerType owner, bool withBoth) const
{
    return hasRow(this, QStringLiteral("Sts0004_"), QStringLiteral("sts4_"), art, owner, withBoth);
}

bool Sts0003_::allEinkunftsartenFilled() const
{
    for (const DatenBase* row : childrenNamed(QStringLiteral("Sts0004_")))
        if (!row->getValue(QStringLiteral("sts4_Gefuellt")).toBool())
            return false;
    return true;
}
