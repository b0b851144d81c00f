#pragma once
#include "kcore20/data/datenbase.h"
#include "qorservices512/besitzer.h"

// Service data of one person ("Ad_[M]\Ob0000_\Obp0004_" taxpayer, "Obp0005_" spouse): the
// income types the person's services belong to ("obp_Einkunftsarten", separated by ";").
class Obp000x_ : public DatenBase
{
public:
    explicit Obp000x_(const QString& name) : DatenBase(name) {}
    bool hasEinkunftsart(const QString& art) const;
};

class Obp0004_ : public Obp000x_
{
public:
    Obp0004_() : Obp000x_(QStringLiteral("Obp0004_")) {}
};

class Obp0005_ : public Obp000x_
{
public:
    Obp0005_() : Obp000x_(QStringLiteral("Obp0005_")) {}
};

// Income types of both persons in one list ("Ad_[M]\Ob0000_\Ob0002_"): rows "Ob0003_[n]" with
// "ob3_Einkunftsart" and the owner "ob3_Besitzer" (3 both).
class Ob0002_ : public DatenBase
{
public:
    Ob0002_() : DatenBase(QStringLiteral("Ob0002_")) {}
    // Owner 3 asks for either person; a row of both persons counts for each.
    bool hasEinkunftsart(const QString& art, QorServices::BesitzerType owner) const;
};

// The income types of the return ("Ad_[M]\Sts0000_\Sts0003_"): rows "Sts0004_[n]" with
// "sts4_Einkunftsart", "sts4_Besitzer" and "sts4_Gefuellt" (its data are entered). The flag
// "sts3_Aktiv" says the list decides over the older service lists.
class Sts0003_ : public DatenBase
{
public:
    Sts0003_() : DatenBase(QStringLiteral("Sts0003_")) {}
    bool isAktiv() const { return getValue(QStringLiteral("sts3_Aktiv")).toBool(); }
    // With withBoth a row of both persons counts for each; owner 3 asks for either person.
    bool hasEinkunftsart(const QString& art, QorServices::BesitzerType owner, bool withBoth) const;
    // Every income type of the return has its data entered (true without any).
    bool allEinkunftsartenFilled() const;
};
