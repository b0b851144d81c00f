#include "zusatzmodul.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include "kcore20/data/vezave.h"

namespace {
// Modules are registered under their key with the marker.
const rsAddDatenBaseBuildList regZmzM(QStringLiteral("Zmz_[M]"), [] { return new Zmz_; });
const rsAddDatenBaseBuildList regZmzF(QStringLiteral("Zmz_[F]"), [] { return new Zmz_; });
const rsAddDatenBaseBuildList regZmm(QStringLiteral("Zmm_[M]"), [] { return new Zmm_; });

struct Person
{
    QString vorname;
    QString name;
    DatenTyp geburtsdatum;
    DatenTyp familienstand;
    bool any() const { return !vorname.isEmpty() || !name.isEmpty() || !geburtsdatum.isEmpty(); }
};

Person personOf(Vezave* source)
{
    Person p;
    if (!source)
        return p;
    if (DatenBase* aa = source->GetDB(QStringLiteral("Aa_[M]\\Aa0001_"), true, false, true)) {
        p.vorname = aa->getValue(QStringLiteral("aa1_Vorname")).getText();
        p.name = aa->getValue(QStringLiteral("aa1_Name")).getText();
        p.geburtsdatum = aa->getValue(QStringLiteral("aa1_Geburtsdatum"));
        p.familienstand = aa->getValue(QStringLiteral("aa1_Familienstand"));
    }
    if (!p.any())
        if (DatenBase* st = source->GetDB(QStringLiteral("Kont_[M]\\Stamm001_"), true, false, true)) {
            p.vorname = st->getValue(QStringLiteral("st1_VornameUnternehmer")).getText();
            p.name = st->getValue(QStringLiteral("st1_NachnameUnternehmer")).getText();
        }
    return p;
}

// Sets the non-empty values under the prefix; true when any was set.
bool put(DatenBase* target, const QString& prefix, const Person& p, bool withFamilienstand)
{
    bool any = false;
    auto set = [&](const QString& field, const DatenTyp& value) {
        if (value.isEmpty())
            return;
        target->setValue(prefix + field, value);
        any = true;
    };
    set(QStringLiteral("Vorname"), DatenTyp(p.vorname));
    set(QStringLiteral("Name"), DatenTyp(p.name));
    set(QStringLiteral("Geburtsdatum"), p.geburtsdatum);
    if (withFamilienstand)
        set(QStringLiteral("Familienstand"), p.familienstand);
    if (any)
        target->setFlags(target->flags() | DatenBase::DueFlag);
    return any;
}
} // namespace

bool Zmz_::importANDDueFromTellumar(Vezave* source)
{
    const Person p = personOf(source);
    if (!p.any())
        return false;
    DatenBase* basis = GetDB(QStringLiteral("Zmz0001_"));
    return basis && put(basis, QStringLiteral("zmz1_"), p, true);
}

bool Zmm_::importANDDue(Vezave* source)
{
    const Person p = personOf(source);
    if (!p.any())
        return false;
    DatenBase* arbeitgeber = GetDB(QStringLiteral("Zmm0001_(16)"));
    return arbeitgeber && put(arbeitgeber, QStringLiteral("zmm1_"), p, false);
}
