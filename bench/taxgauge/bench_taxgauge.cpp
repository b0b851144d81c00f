// Tax slider and gauge on a large case (two persons, ten children, 20 rentals): the panel's
// setPath with three keys, recomputations per second over the 301 steps of one scale, the
// income page in comparison mode with 400 lines and the profit page with 60 blocks over
// 2,000 accounts. Prints the figures.
#include "services/tacho/core/tachoeurdata.h"
#include "services/tacho/core/tachovezavedata.h"
#include "services/taxslider/core/taxcategorydata.h"
#include "services/taxslider/core/taxslider.h"
#include "services/taxslider/core/taxsliderwidget.h"
#include "kcore20/data/eurotype.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kreli20/zeigevezave.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {
DatenTyp euro(double e) { return DatenTyp(EuroType::fromCent(qRound64(e * 100))); }

void bigCase()
{
    ProjektIndex::resetAll();
    rs_resetVezaveberechnungen();
    Vezave* f = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    f->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp(QStringLiteral("Anna")));
    f->setValueAt("Aa_[M]\\Aa0001_\\aa1_Familienstand", DatenTyp(1));
    f->setValueAt("Aa_[M]\\Aa0006_\\aa6_Vorname", DatenTyp(QStringLiteral("Bert")));
    for (const char* p : {"M", "F"}) {
        f->setValueAt(QStringLiteral("Ea_[%1]\\Ea0001_\\ea1_Bruttoarbeitslohn").arg(p), euro(55000));
        f->setValueAt(QStringLiteral("Ea_[%1]\\Ea0001_\\ea1_Lohnsteuer").arg(p), euro(9000));
    }
    for (int k = 1; k <= 10; ++k)
        f->setValueAt(QStringLiteral("Ki_[M]\\Ki0001_(%1)\\ki1_Vorname").arg(k), DatenTyp(QStringLiteral("Kind %1").arg(k)));
    for (int r = 1; r <= 20; ++r) {
        f->setValueAt(QStringLiteral("Ea_[M]\\Vv0001_(%1)\\vv1_Mieteinnahmen").arg(r), euro(9000 + r));
        f->setValueAt(QStringLiteral("Ea_[M]\\Vv0001_(%1)\\vv1_Werbungskosten").arg(r), euro(4000));
    }
    f->setValueAt("So_[M]\\So0001_\\so1_Spenden", euro(800));
    f->setValueAt("So_[M]\\Sa0017_\\sa17_Kosten", euro(2000));
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bigCase();

    QOR::TaxSliderWidget panel;
    panel.resize(320, 800);
    const QorServices::NaviPath three(QStringLiteral("TIPPS[M]\\HND"));
    QElapsedTimer t;
    const int rounds = 20;
    t.start();
    for (int i = 0; i < rounds; ++i)
        panel.setPath(three);
    std::printf("setPath with three keys: %.2f ms\n", double(t.nsecsElapsed()) / 1e6 / rounds);

    QOR::TaxCategoryData data;
    data.setCategory(QStringLiteral("VermietungUndVerpachtung[0].Einkuenfte"), QorServices::BesitzerStpfl);
    QOR::TaxSlider slider(Qt::Horizontal, nullptr, QStringLiteral("TaxCategorySlider"));
    slider.resize(300, 80);
    slider.init(data.currentCategory());
    t.restart();
    for (int k = 0; k < QOR::TaxSlider::kSteps; ++k)
        data.valueChanged(slider.amountAt(k));
    const double secs = double(t.nsecsElapsed()) / 1e9;
    std::printf("valueChanged over 301 steps: %.1f recomputations/s (%.2f ms each)\n", 301 / secs, secs * 1000 / 301);

    // 400 lines over the computation's variables, in 40 blocks.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("def");
    {
        QString xml = "<tachodata>";
        const char* vars[] = {"SummeEinkuenfte", "zvE", "ESt", "SolZ", "Sonderausgaben", "TariflicheESt", "Summe.Gezahlt",
                              "VermietungUndVerpachtung[0].Einkuenfte", "NichtselbstaendigeArbeit[0].Einkuenfte", "Par35a.Steuerermaessigung"};
        for (int b = 0; b < 40; ++b) {
            xml += QStringLiteral("<tachoblock><varcondition>zvE != 0</varcondition><tacholines><tacholine type=\"headline\"><text>Block %1</text></tacholine>").arg(b);
            for (int l = 0; l < 10; ++l)
                xml += QStringLiteral("<tacholine><text>Zeile %1</text><variable>%2</variable></tacholine>").arg(l).arg(QLatin1String(vars[l]));
            xml += "</tacholines></tachoblock>";
        }
        xml += "</tachodata>";
        QFile f(dir.path() + "/def/tachovezavedata.xml");
        f.open(QIODevice::WriteOnly);
        f.write(xml.toUtf8());
    }
    QOR_ApplicationDirectories::setResourceDir(dir.path());
    QOR::TachoVezaveData::instance().reload();
    rs_createGemerkteVezaveberechnung(ProjektIndex::activeIndex());
    GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt("So_[M]\\So0001_\\so1_Spenden", euro(1200));
    t.restart();
    int size = 0;
    for (int i = 0; i < 10; ++i)
        size = QOR::TachoVezaveData::instance().toXML().size();
    std::printf("income page, comparison mode, 400 lines: %.2f ms (%d characters)\n", double(t.nsecsElapsed()) / 1e6 / 10, size);

    {
        QString xml = "<tachodata>";
        for (int b = 0; b < 60; ++b)
            xml += QStringLiteral("<tachoblock><tacholines><tacholine type=\"headline\"><text>Block %1</text></tacholine>"
                                  "<tacholine type=\"kontblock\"><kategorien>%2..%3</kategorien></tacholine></tacholines></tachoblock>")
                       .arg(b)
                       .arg(4000 + b * 10)
                       .arg(4009 + b * 10);
        xml += "</tachodata>";
        QFile f(dir.path() + "/def/tachoeurdata.xml");
        f.open(QIODevice::WriteOnly);
        f.write(xml.toUtf8());
    }
    QOR::TachoEurData::instance().reload();
    QVector<QOR::KategorieMitKonten> list;
    for (int c = 0; c < 600; ++c) {
        QOR::KategorieMitKonten k;
        k.kategorie = 4000 + c;
        k.bezeichnung = QStringLiteral("Kategorie %1").arg(k.kategorie);
        for (int a = 0; a < 2000 / 600 + (c < 2000 % 600 ? 1 : 0); ++a) {
            QOR::KategorieMitKonten::Konto konto;
            konto.nummer = unsigned(10000 + c * 4 + a);
            konto.bezeichnung = QStringLiteral("Konto %1").arg(konto.nummer);
            konto.betrag = EuroType::fromDouble(100.0 + a);
            k.konten << konto;
        }
        list << k;
    }
    t.restart();
    for (int i = 0; i < 10; ++i)
        size = QOR::TachoEurData::instance().toXML(list).size();
    std::printf("profit page, 60 blocks over 2,000 accounts: %.2f ms (%d characters)\n", double(t.nsecsElapsed()) / 1e6 / 10, size);
    QOR_ApplicationDirectories::setResourceDir(QString());
    return 0;
}
