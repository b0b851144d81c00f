// The income-tax computation of a realistic return, 10,000 times: the law core alone, and the
// case's computation as the gauge and the slider ask for it after a change (the case read, the
// joint and the two separate assessments, the next year and the two years before).
#include "../benchkit.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/eurotype.h"
#include "kcore20/data/vezave.h"
#include "kreli20/est/estberechnung.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"

namespace {
// A couple with two children: two wages with their social insurance, commuting, a rented flat,
// capital income, donations, child care and household services.
void fillCase(Vezave* v)
{
    auto euro = [](double e) { return DatenTyp(EuroType::fromDouble(e)); };
    v->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Familienstand"), DatenTyp(1));
    v->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Geburtsdatum"), DatenTyp(zDate(1979, 4, 2)));
    v->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Religion"), DatenTyp(QStringLiteral("rk")));
    v->setValueAt(QStringLiteral("Aa_[M]\\Aa0006_\\aa6_Vorname"), DatenTyp(QStringLiteral("Eva")));
    v->setValueAt(QStringLiteral("Aa_[M]\\Aa0006_\\aa6_Geburtsdatum"), DatenTyp(zDate(1981, 9, 12)));
    const char* const wages[2][8] = {
        {"Ea_[M]\\Ea0001_\\", "52000", "7800", "4836", "4238", "793", "624", "27"},
        {"Ea_[F]\\Ea0001_\\", "24000", "1600", "2232", "1956", "366", "288", "12"},
    };
    for (const auto& w : wages) {
        const QString e = QLatin1String(w[0]);
        v->setValueAt(e + QStringLiteral("ea1_Bruttoarbeitslohn"), euro(QString::fromLatin1(w[1]).toDouble()));
        v->setValueAt(e + QStringLiteral("ea1_Lohnsteuer"), euro(QString::fromLatin1(w[2]).toDouble()));
        v->setValueAt(e + QStringLiteral("ea1_RVArbeitnehmer"), euro(QString::fromLatin1(w[3]).toDouble() / 2));
        v->setValueAt(e + QStringLiteral("ea1_RVArbeitgeber"), euro(QString::fromLatin1(w[3]).toDouble() / 2));
        v->setValueAt(e + QStringLiteral("ea1_KVArbeitnehmer"), euro(QString::fromLatin1(w[4]).toDouble()));
        v->setValueAt(e + QStringLiteral("ea1_PVArbeitnehmer"), euro(QString::fromLatin1(w[5]).toDouble()));
        v->setValueAt(e + QStringLiteral("ea1_AVArbeitnehmer"), euro(QString::fromLatin1(w[6]).toDouble()));
        v->setValueAt(e + QStringLiteral("ea1_EntfernungKm"), euro(QString::fromLatin1(w[7]).toDouble()));
        v->setValueAt(e + QStringLiteral("ea1_Arbeitstage"), DatenTyp(210));
    }
    v->setValueAt(QStringLiteral("Ea_[M]\\Vv0001_\\vv1_Mieteinnahmen"), euro(7800));
    v->setValueAt(QStringLiteral("Ea_[M]\\Vv0001_\\vv1_Werbungskosten"), euro(4100));
    v->setValueAt(QStringLiteral("Ea_[M]\\Kv0001_\\kv1_Kapitalertraege"), euro(1900));
    v->setValueAt(QStringLiteral("Ea_[M]\\Kv0001_\\kv1_Kapitalertragsteuer"), euro(75));
    v->setValueAt(QStringLiteral("Ea_[M]\\Kv0001_\\kv1_Guenstigerpruefung"), DatenTyp::fromBool(true));
    v->setValueAt(QStringLiteral("Ki_[M]\\Ki0001_\\ki1_Vorname"), DatenTyp(QStringLiteral("Ben")));
    v->setValueAt(QStringLiteral("Ki_[M]\\Ki0001_\\ki1_Geburtsdatum"), DatenTyp(zDate(2011, 3, 1)));
    v->setValueAt(QStringLiteral("Ki_[M]\\Ki0001_[1]\\ki1_Vorname"), DatenTyp(QStringLiteral("Mia")));
    v->setValueAt(QStringLiteral("Ki_[M]\\Ki0001_[1]\\ki1_Geburtsdatum"), DatenTyp(zDate(2016, 7, 20)));
    v->setValueAt(QStringLiteral("So_[M]\\Sa0019_\\sa19_Kosten"), euro(2600));
    v->setValueAt(QStringLiteral("So_[M]\\So0001_\\so1_Spenden"), euro(300));
    v->setValueAt(QStringLiteral("So_[M]\\Sa0017_\\sa17_Kosten"), euro(900));
    v->setValueAt(QStringLiteral("So_[M]\\Sa0017_\\sa17_Handwerkerkosten"), euro(1400));
}

void report(const char* what, int runs, double ms, double targetUs)
{
    const double us = ms * 1000.0 / runs;
    std::printf("%s: %d Berechnungen in %.1f ms, %.2f µs je Berechnung (Ziel: unter %.0f µs)%s\n", what, runs, ms, us, targetUs,
                us < targetUs ? "" : " ZIEL VERFEHLT");
}
} // namespace

int main(int argc, char** argv)
{
    benchkit::Start start(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const ProjektIndex pi = ProjektIndex::activeIndex();
    Vezave* v = GetVezavePtrGlobal(pi);
    fillCase(v);
    ZeigeVezave* z = pi.getVezaveberechnungPtr();
    TVezave* st = z->VezaveBerechnung(true);
    std::printf("Fall: Ehepaar, zwei Kinder, zwei Arbeitslöhne, Vermietung, Kapitalerträge; %s %.2f €\n",
                st->getErgebnis() < 0 ? "Nachzahlung" : "Erstattung", qAbs(st->getErgebnis()));
    const long before = benchkit::residentKb();

    // The core alone, the joint assessment with its comparisons.
    est::Fall f = st->MultiVezavePtr[0]->eingaben();
    qint64 sum = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; ++i) {
        f.person[0].arbeitslohn += 100;   // a keystroke's change
        sum += est::berechne(f).festzusetzendeESt;
    }
    report("Rechenkern (Zusammenveranlagung mit Günstigerprüfungen)", runs, benchkit::msSince(t), 50);

    // The computation of the case as the slider asks it: all assessment variants, no reading.
    t.restart();
    for (int i = 0; i < runs; ++i) {
        st->Vezaveberechnung();
        sum += qint64(st->getErgebnis());
    }
    report("Steuerberechnung des Falls (fünf Veranlagungsvarianten)", runs, benchkit::msSince(t), 50);

    // After a change of the case: read again, this year, the next one and the two before.
    const int changes = runs / 10;
    t.restart();
    for (int i = 0; i < changes; ++i) {
        v->setValueAt(QStringLiteral("So_[M]\\So0001_\\so1_Spenden"), DatenTyp(EuroType::fromCent(30000 + i)));
        sum += qint64(z->VezaveBerechnung(true)->getErgebnis());
    }
    report("Neuberechnung nach einer Änderung (vier Jahre)", changes, benchkit::msSince(t), 5000);
    std::printf("Speicher: %ld kB vorher, %ld kB nachher (Prüfsumme %lld)\n", before, benchkit::residentKb(), static_cast<long long>(sum));
    return 0;
}
