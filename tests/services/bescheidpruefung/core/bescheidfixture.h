#pragma once
// A small case with persons, a computation and a stored notice for the check tests.
#include "kcore20/data/personenlist.h"
#include "kbae20/bds003_.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"
#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include "testkit/testkit.h"

namespace bescheidfixture {

inline Vezave* fall() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }

inline void resetAll()
{
    QOR::Project::setCurrentModi(0x1);
    QOR::global::GetGlobal()->setVezavejahr(2020);
    ProjektIndex::resetAll();
    QorPlatformApi::LogSink::clear();
    for (const char* k : {"VezavepflichtigerProgrammwertBescheidprüfung", "EhegatteProgrammwertBescheidprüfung",
                          "VezavepflichtigerProgrammwertBescheidprüfungErstattung", "EhegatteProgrammwertBescheidprüfungErstattung", "Musterfall"})
        rsOptionsGlobal::getInstance()->removeOption(QString::fromUtf8(k), QStringLiteral("FileProperties"));
}

inline void setPerson(int person, const QString& vorname, const QString& nachname, const QString& titel = QString())
{
    const QString pre = person == 1 ? QStringLiteral("Aa_[M]\\Aa0006_\\aa6_") : QStringLiteral("Aa_[M]\\Aa0001_\\aa1_");
    fall()->setValueAt(pre + "Vorname", DatenTyp(vorname));
    fall()->setValueAt(PersonenList::elementPath(person) + "\\" + PersonenList::fieldName(person, "Nachname"), DatenTyp(nachname));
    if (!titel.isEmpty())
        fall()->setValueAt(pre + "Titel", DatenTyp(titel));
    fall()->setValueAt(pre + "Strasse_Zusammengesetzt", DatenTyp("Hauptstr. 5"));
    fall()->setValueAt(pre + "Postleitzahl", DatenTyp("10115"));
    fall()->setValueAt(pre + "Wohnort", DatenTyp("Berlin"));
}

// The computation's result: balance below 0 is a payment.
inline TVezave* setComputation(double saldo, double est = 5000, double zvE = 30000)
{
    TVezave* t = new TVezave(2020);
    t->setVeranlagungsart(TVezave::GRV);
    t->set(QStringLiteral("Saldo"), DatenTyp(saldo));
    t->set(QStringLiteral("Erstattung"), DatenTyp(saldo > 0 ? saldo : 0.0));
    t->set(QStringLiteral("ESt"), DatenTyp(EuroType::fromDouble(est)));
    t->set(QStringLiteral("zvE"), DatenTyp(EuroType::fromDouble(zvE)));
    t->set(QStringLiteral("NichtselbstaendigeArbeit[0].Bruttoarbeitslohn"), DatenTyp(EuroType::fromDouble(40000)));
    ProjektIndex::activeIndex().getVezaveberechnungPtr()->setVezave(t);
    ProjektIndex::activeIndex().getVezaveberechnungPtr()->setBerechnungNoetig(false);
    return t;
}

// The stored notice element (record keys are field names that a data path cannot carry).
inline DatenBase* notice(int person, int n = 1)
{
    return fall()->GetDB(QStringLiteral("Losst_[M]\\%1\\Bds0003_[%2]").arg(person == 1 ? "Bds0002_" : "Bds0001_").arg(n));
}

// A stored notice with its data set: date, amount (payment > 0), zvE and ESt records.
inline void storeNotice(int person, const zDate& date, double amount, double est = 5000, double zvE = 30000)
{
    DatenBase* e = notice(person);
    e->setValue("bds_Bescheiddatum", DatenTyp(date));
    e->setValue("bds_Uebermittlungszeitpunkt", DatenTyp("05.03.2021 10:15:00"));
    e->setValue("bds_Steuernummer", DatenTyp("1121081508150"));
    e->setValue("bds_Festsetzung", DatenTyp(EuroType::fromDouble(amount)));
    e->setValue("0600401", DatenTyp(EuroType::fromDouble(est)));
    e->setValue("0600301", DatenTyp(EuroType::fromDouble(zvE)));
}

inline void storePdf(int person, const QDate& date)
{
    DatenBase* e = notice(person);
    e->setValue("bds_PDF", DatenTyp(QString::fromLatin1(QByteArray("%PDF-1.4 x").toBase64())));
    e->setValue("bds_PDFBescheiddatum", DatenTyp(zDate(date)));
    e->setValue("bds_PDFVezavenummer", DatenTyp("1121099999999"));
    e->setValue("bds_PDFZeitpunkt", DatenTyp("07.03.2021 08:00:00"));
}

} // namespace bescheidfixture
