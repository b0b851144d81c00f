// The takeover wizards' toggle page and run: prints the time to build the section catalogue and
// the page-2 dialog for 40 themes of 20 sections (ms), and the full takeover run over a case
// with 5,000 bookings, 30 sections, two persons and six children (s).
#include "datatakeover/duwizzarddata.h"
#include "datatakeover/duwizzarddialog.h"
#include "datatakeover/navibuttoncollection.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kgui20/dataview/rsdialogfactory.h"
#include "kgui20/mainwindow/rsmainprogressbar.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "kgui20/dataview/rsxmldialog.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {
std::unique_ptr<rsNaviTreeBase_> makeTree(Vezave* v, int themes, int sections)
{
    auto tree = std::make_unique<rsNaviTreeBase_>();
    for (int t = 0; t < themes; ++t) {
        rsNaviNode* top = tree->addNode(std::make_unique<rsNaviNode>(QStringLiteral("TH%1").arg(t),
                                                                     QStringLiteral("Thema %1").arg(t), 3));
        for (int s = 0; s < sections; ++s) {
            const QString path = QStringLiteral("Bm%1_[M]\\Bm0001_[%2]").arg(t).arg(s + 1);
            v->setValueAt(path + QStringLiteral("\\wert"), DatenTyp(s + 1));
            tree->addNode(std::make_unique<rsNaviNode>(QStringLiteral("TH%1\\D%2").arg(t).arg(s),
                                                       QStringLiteral("Bereich %1.%2").arg(t).arg(s), 1 + s % 3,
                                                       QorServices::NaviPath(path)),
                          top);
        }
    }
    return tree;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testkit::TempHome home;
    testkit::resetProgram(0x1 | 0x10000);
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());

    // Catalogue and page 2: 40 x 20 sections (300 are offered).
    {
        auto tree = makeTree(v, 40, 20);
        QElapsedTimer t;
        t.start();
        NaviButtonCollection c;
        c.buildNaviButtonsHtml(tree.get(), v);
        const qint64 catalogue = t.nsecsElapsed();
        DUWizzardData data;
        data.declareVariables();
        const DueFragments f = DueFragments::build(c, [&data](int i, const NaviButtonInfo&) {
            data.due_Navibutton[i] = true;
            return DueFragments::Decision();
        });
        QFile page(QStringLiteral(":/xmlres/31262.xml"));
        page.open(QIODevice::ReadOnly);
        zWinDialog dialog;
        dialog.SetEditDatenPtr(&data, 0);
        dialog.readXml(f.mergeInto(QString::fromUtf8(page.readAll())), false);
        const qint64 total = t.nsecsElapsed();
        std::printf("catalogue 40x20 sections: %d offered, %d dropped, %.1f ms; with page 2: %.1f ms\n", c.count(),
                    c.dropped(), catalogue / 1e6, total / 1e6);
        rs_neuesProjekt(ProjektIndex::activeIndex());
    }

    // The takeover run.
    {
        v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        v->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname"), DatenTyp("Max"));
        v->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Familienstand"), DatenTyp(1));
        v->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_beideEintragen"), DatenTyp::fromBool(true));
        v->setValueAt(QStringLiteral("Aa_[M]\\Aa0006_\\aa6_Vorname"), DatenTyp("Erika"));
        for (int k = 1; k <= 6; ++k)
            v->setValueAt(QStringLiteral("Ki_[M]\\Ki0001_[%1]\\ki1_Vorname").arg(k), DatenTyp(QStringLiteral("Kind %1").arg(k)));
        for (int b = 1; b <= 5000; ++b) {
            const QString p = QStringLiteral("Bu_[M]\\Bu0001_[%1]\\").arg(b);
            v->setValueAt(p + QStringLiteral("betrag"), DatenTyp(b * 1.5));
            v->setValueAt(p + QStringLiteral("text"), DatenTyp(QStringLiteral("Buchung %1").arg(b)));
        }
        auto tree = makeTree(v, 3, 10);
        rs_setNaviTree(tree.get());
        DUWizzardDialog dialog(nullptr, "Datenübernahme");
        std::unique_ptr<DatenBase> element(rsDialogFactory::buildDatenBasePtr(&dialog, QStringLiteral("DUWizzardData")));
        dialog.initDialog();
        auto* data = static_cast<DUWizzardData*>(element.get());
        data->due_Umfang = 0;
        NaviButtonCollection c;
        c.buildNaviButtonsHtml(tree.get(), v);
        for (int i = 0; i < c.count(); ++i)
            data->due_Navibutton[i] = i % 3 != 0;
        dialog.setNaviButtons(c);
        QElapsedTimer t;
        t.start();
        dialog.uebernahmeStarten();
        const double secs = t.nsecsElapsed() / 1e9;
        rsMainProgressBar::close();
        std::printf("takeover run, 5000 bookings, %d sections, 2 persons, 6 children: %.3f s\n", c.count(), secs);
        rs_setNaviTree(nullptr);
    }
    return 0;
}
