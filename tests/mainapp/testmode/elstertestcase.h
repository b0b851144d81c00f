#pragma once
// The case of the ELSTER test sends, shared by the fixture generator and the harness tests: a
// return filed without notice retrieval, the local tax office's notice with the salutation of an
// objection, and a dispatch through the test account. With spouses, a couple filing separately
// whose spouse has neither notice nor dispatch.
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/eurotype.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/elster/erklaerungsdatensatz.h"
#include "kcore20/elster/prt_.h"
#include "kbae20/bds003_.h"
#include "kgui20/elster/qorelstertaxgui.h"
#include "qorplatformapi512/clock.h"
#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include "testkit/testkit.h"

namespace elstertestcase {

inline void setValue(const QString& path, const DatenTyp& value) { GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt(path, value); }

inline QorServices::BesitzerType firstOwner(bool spouses) { return spouses ? QorServices::BesitzerStpfl : QorServices::BesitzerBeide; }

inline bool build(const QString& account, bool spouses, QString* error)
{
    testkit::freshIncomeTaxCase();
    setValue(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname"), DatenTyp("Erika"));
    setValue(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Name"), DatenTyp("Muster"));
    setValue(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Geburtsdatum"), DatenTyp(zDate(1985, 4, 12)));
    setValue(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_IdentifikationsnummerOhneFormatierungString"), DatenTyp("12345678903"));
    setValue(QStringLiteral("Ad_[M]\\Ad0031_[0]\\ad31_StNr"), DatenTyp("93/815/08152"));
    setValue(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn"), DatenTyp(EuroType::fromDouble(42000)));
    setValue(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Lohnsteuer"), DatenTyp(EuroType::fromDouble(5600)));
    setValue(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Werbungskosten"), DatenTyp(EuroType::fromDouble(2600)));
    if (spouses) {
        setValue(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Familienstand"), DatenTyp(1));
        setValue(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_beideErklaerungen"), DatenTyp::fromBool(true));
        setValue(QStringLiteral("Aa_[M]\\Aa0006_\\aa6_Vorname"), DatenTyp("Max"));
        setValue(QStringLiteral("Aa_[M]\\Aa0006_\\aa6_Name"), DatenTyp("Muster"));
        setValue(QStringLiteral("Aa_[M]\\Aa0006_\\aa6_Geburtsdatum"), DatenTyp(zDate(1984, 2, 1)));
    }
    const QorServices::BesitzerType owner = firstOwner(spouses);
    const ProjektIndex index = ProjektIndex::activeIndex();
    QorPlatformApi::Clock::setFixed(QDateTime(QDate(2021, 3, 1), QTime(10, 0)));
    ElsterAPI::Erklaerungsdatensatz data = ElsterAPI::Erklaerungsdatensatz::fromCase(GetVezavePtrGlobal(index), int(owner));
    qorElsterTaxGui gui(nullptr);
    qorElsterTaxGui::Uebermittlung sent;
    if (!gui.sendErklaerung(data, false, 0, sent)) {
        *error = QStringLiteral("ELSTER-Abgabe nicht geschrieben");
        QorPlatformApi::Clock::setFixed(QDateTime());
        return false;
    }
    qorAbgabeDaten record(qorAbgabeDaten::ElsterAbgabe, owner, zDateTime(sent.zeitpunkt));
    record.setTicket(sent.ticket);
    record.setDescription(QStringLiteral("Steuererklärung per ELSTER"));
    record.setStatus(2);
    AbgabeContainer(index).addAbgabe(record);
    QorPlatformApi::Clock::setFixed(QDateTime(QDate(2021, 3, 2), QTime(10, 0)));
    const bool notice = gui.download(qorElsterVezavebescheidData(owner, AbgabeContainer(index).getAbgabeList(), 0));
    QorPlatformApi::Clock::setFixed(QDateTime());
    if (!notice) {
        *error = QStringLiteral("kein Bescheid des Finanzamts");
        return false;
    }
    QOR::BescheidpruefungWizardData check{QString()};
    check.setBesitzer(owner);
    check.readProgrammwerte();
    check.loadVezavebescheid();
    check.processBescheiddaten();
    // The user objects to the first line of the check (status 3 with a text).
    if (Bds003_* e = check.getBescheidDaten()) {
        const QStringList names = e->variablenNamen();
        BescheidPosten p = names.isEmpty() ? BescheidPosten() : e->getPosten(names.first());
        p.setStatus(3);
        p.setEinspruchText(QStringLiteral("Die Werbungskosten sind vollständig anzuerkennen."));
    }
    Prt_* prt = GetVezavePtrGlobal(index)->Prt(true);
    QOR::KXADaten kxa(QOR::KXADatenEntry::Versendet);
    kxa.addAbgabeEntry({QStringLiteral("12345678903"), account, QStringLiteral("kxa-fixture-1"), QStringLiteral("2021-03-01T10:00:00")});
    prt->setKXAVersandData(kxa, owner);
    prt->setKXAKonto(owner, account, QStringLiteral("testkonto@testumgebung.invalid"));
    return true;
}

} // namespace elstertestcase
