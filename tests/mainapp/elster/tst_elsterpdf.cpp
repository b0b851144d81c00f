// The ELSTER PDF of the annual return: which person is exported, with which tree, and the file.
#include "mainapp/commandtestwindow.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kgui20/elster/qorelstertaxgui.h"
#include "kgui20/dataview/verwaltung.h"
#include "testkit/testkit.h"
#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
} // namespace

class TstElsterPdf : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        testkit::freshIncomeTaxCase();
        qorElsterTaxGui::exportCalls().clear();
    }

    void personAndTree_data()
    {
        QTest::addColumn<bool>("spouse");
        QTest::addColumn<bool>("separate");
        QTest::addColumn<int>("abgabeart");
        QTest::addColumn<int>("owner");
        QTest::addColumn<bool>("auth");
        QTest::newRow("joint return") << false << false << 1 << 3 << false;
        QTest::newRow("separate, taxpayer") << false << true << 1 << 1 << false;
        QTest::newRow("separate, spouse") << true << true << 1 << 2 << false;
        QTest::newRow("Abgabeart 4 forces authentication") << false << false << 4 << 3 << true;
    }
    void personAndTree()
    {
        QFETCH(bool, spouse);
        QFETCH(bool, separate);
        QFETCH(int, abgabeart);
        QFETCH(int, owner);
        QFETCH(bool, auth);
        testkit::TempHome home;
        CommandTestWindow w;
        GetVezavePtrGlobal(ProjektIndex::activeIndex())
            ->setValueAt("Aa_[M]\\Aa0001_\\aa1_beideErklaerungen", DatenTyp::fromBool(separate));
        opt()->updateOptionData(QStringLiteral("Abgabeart"), QStringLiteral("Printer"), abgabeart);
        const QString path = home.path() + "/erklaerung.pdf";
        testkit::InteractionScript s;
        s.answerText(path);
        if (spouse)
            w.exportElsterPDFGatte();
        else
            w.exportElsterPDFStpfl();
        QCOMPARE(qorElsterTaxGui::exportCalls().size(), 1);
        const qorElsterTaxGui::Call call = qorElsterTaxGui::exportCalls().first();
        QCOMPARE(call.owner, owner);
        if (auth)
            QVERIFY(call.authenticated);
        QCOMPARE(call.both, separate);
        QCOMPARE(call.treeOps.contains(QStringLiteral("cleanupOtherBesitzer %1").arg(owner)), separate);
        QVERIFY(call.treeOps.contains(QStringLiteral("prepareTree 3")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
    }

    // The PDF prints the case's data as filed; "Zusammenveranlagung" only for a joint return.
    void printsTheCaseData()
    {
        testkit::TempHome home;
        CommandTestWindow w;
        Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Erika"));
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Name", DatenTyp("Mustermann"));
        v->setValueAt("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn", DatenTyp(EuroType::fromDouble(42000)));
        v->setValueAt("So_[M]\\So0001_\\so1_Spenden", DatenTyp(EuroType::fromDouble(150)));
        testkit::InteractionScript s;
        s.answerText(home.path() + "/erklaerung.pdf");
        w.exportElsterPDFStpfl();
        QCOMPARE(qorElsterTaxGui::exportCalls().size(), 1);
        const QString text = qorElsterTaxGui::exportCalls().first().text;
        for (const char* shown : {"Einkommensteuererklärung 2019", "Mustermann", "Erika", "Bruttoarbeitslohn", "42.000,00 €",
                                  "Spenden", "150,00 €"})
            QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
        QVERIFY(!text.contains(QStringLiteral("Zusammenveranlagung")));
        QVERIFY(!text.contains(QStringLiteral("Seite")));
    }

    // A dialog that cannot store its data stops the export before anything is built.
    void unstorableDialogStopsTheExport()
    {
        testkit::TempHome home;
        CommandTestWindow w;
        auto* dlg = new RecordingDialog;
        dlg->refuse = true;
        GetFensterStack(1)->push(dlg);
        w.exportElsterPDFStpfl();
        QVERIFY(qorElsterTaxGui::exportCalls().isEmpty());
    }

    // A cancelled file choice writes nothing.
    void cancelledChoiceWritesNothing()
    {
        testkit::TempHome home;
        CommandTestWindow w;
        testkit::InteractionScript s;
        s.answerText(QString());
        w.exportElsterPDFStpfl();
        QCOMPARE(qorElsterTaxGui::exportCalls().size(), 1);
        QVERIFY(QDir(home.path()).entryList({"*.pdf"}).isEmpty());
    }
};

QTEST_MAIN(TstElsterPdf)
#include "tst_elsterpdf.moc"
