#include "mainapp/modes/venomodi.h"
#include "kcore20/text/datehelper.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/options/venoini.h"
#include "kgui20/dataview/rsdialogfactory.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QtTest>

typedef QVector<unsigned long> Modes;
Q_DECLARE_METATYPE(Modes)

class TestVenoModi : public QObject
{
    Q_OBJECT

    void edition(int type, const QString& sub, unsigned long fromTaxMode, const QString& programId, bool anyTest)
    {
        TellumarParameter* p = rs_getTellumarParameterPtr();
        p->setProgramType(type);
        p->setSubcode(sub);
        p->setProgramModeFromTaxMode(fromTaxMode);
        QOR::global::GetGlobal()->setProgramId(programId);
        QOR::global::GetGlobal()->setRestartModi(0);
        rs_setAnyTest(anyTest);
        QOR::Project::setCurrentModi(0);
    }

private slots:
    void cleanup()
    {
        edition(2, QString(), 0, QStringLiteral("KQ_TELLUMAR"), false);
        QOR::global::GetGlobal()->setUnternehmerVersion(false);
        QOR::global::GetGlobal()->setBusinessVersion(false);
    }

    void availableModes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<unsigned long>("fromTaxMode");
        QTest::addColumn<QString>("programId");
        QTest::addColumn<bool>("anyTest");
        QTest::addColumn<Modes>("modes");
        QTest::addColumn<unsigned long>("start");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("year");

        const QString kq = QStringLiteral("KQ_TELLUMAR");
        const QString vq = QStringLiteral("VQ_TELLUMAR");
        QTest::newRow("type 1 logbook") << 1 << "" << 0ul << kq << false << Modes{0x4000000} << 0x4000000ul
                                        << "Fahrtenbuch" << 2020;
        QTest::newRow("type 2") << 2 << "" << 0ul << kq << false
                                << Modes{0x1, 0x10000, 0x8, 0x80, 0x4000000, 0x100, 0x20000, 0x200, 0x4000, 0x80000, 0x100000, 0x2}
                                << 0x1ul << QString::fromUtf8("Einkommensteuererklärung 2019") << 2019;
        QTest::newRow("type 2 test run") << 2 << "" << 0ul << kq << true
                                         << Modes{0x1, 0x10000, 0x8, 0x80, 0x4000000, 0x100, 0x20000, 0x200, 0x400, 0x4000, 0x80000, 0x100000, 0x2}
                                         << 0x1ul << QString::fromUtf8("Einkommensteuererklärung 2019") << 2019;
        QTest::newRow("type 3") << 3 << "" << 0ul << kq << false << Modes{0x2} << 0x2ul
                                << QString::fromUtf8("Lohnsteuer-Ermäßigung 2020") << 2020;
        QTest::newRow("type 4") << 4 << "" << 0ul << kq << false << Modes{0x4} << 0x4ul << "Steuer 2020" << 2019;
        QTest::newRow("type 5 none") << 5 << "" << 0ul << kq << false << Modes{} << 0ul << "" << 2019;
        QTest::newRow("type 6") << 6 << "" << 0ul << kq << false << Modes{0x200, 0x80, 0x100, 0x4000000, 0x20000} << 0x200ul
                                << QString::fromUtf8("Einnahmen-Überschuss-Rechnung") << 2020;
        QTest::newRow("type 18 VELMO line") << 18 << "" << 0ul << vq << false << Modes{0x200} << 0x200ul << "Gewinnermittlung" << 2020;
        QTest::newRow("17 DISCOUNTER") << 17 << "DISCOUNTER" << 0ul << kq << false << Modes{0x1, 0x10000, 0x8, 0x2} << 0x1ul
                                       << QString::fromUtf8("Einkommensteuererklärung 2019") << 2019;
        QTest::newRow("17 KEP wage-tax") << 17 << "KEP" << 0x2ul << kq << false << Modes{0x2} << 0x1ul
                                         << QString::fromUtf8("Einkommensteuererklärung 2019") << 2019;
        QTest::newRow("17 unknown sub-code") << 17 << "XYZ" << 0ul << kq << false << Modes{0x1} << 0x1ul
                                             << QString::fromUtf8("Einkommensteuererklärung 2019") << 2019;
        QTest::newRow("17 unknown sub-code test run") << 17 << "velmo" << 0ul << kq << true << Modes{0x1, 0x400} << 0x1ul
                                                      << QString::fromUtf8("Einkommensteuererklärung 2019") << 2019;
        QTest::newRow("17 MOLV") << 17 << "MOLV" << 0ul << kq << false << Modes{0x1, 0x10000, 0x8, 0x4000000, 0x4000, 0x2}
                                 << 0x1ul << QString::fromUtf8("Einkommensteuererklärung 2019") << 2019;
        QTest::newRow("17 FEXA") << 17 << "FEXA" << 0ul << kq << false
                                 << Modes{0x1, 0x10000, 0x8, 0x80, 0x100, 0x20000, 0x4000, 0x2} << 0x1ul
                                 << QString::fromUtf8("Einkommensteuererklärung 2019") << 2019;
        QTest::newRow("17 VELMO full") << 17 << "VELMO" << 0ul << kq << false
                                       << Modes{0x1, 0x10000, 0x8, 0x80, 0x4000000, 0x100, 0x20000, 0x200, 0x4000, 0x2} << 0x1ul
                                       << QString::fromUtf8("Einkommensteuererklärung 2019") << 2019;
        // VELMO line starts in the mode of its tax mode through the restart path.
        QTest::newRow("17 VELMO line, tax mode forecast") << 17 << "VELMO" << 0x10000ul << vq << false
                                                         << Modes{0x1, 0x10000, 0x8, 0x80, 0x4000000, 0x100, 0x20000, 0x200, 0x4000, 0x2}
                                                         << 0x10000ul << "Steuervorschau 2020" << 2020;
        // A tax mode without a setter must not recurse; the start stays in 0x1.
        QTest::newRow("17 VELMO line, tax mode none") << 17 << "VELMO" << 0ul << vq << false
                                                     << Modes{0x1, 0x10000, 0x8, 0x80, 0x4000000, 0x100, 0x20000, 0x200, 0x4000, 0x2}
                                                     << 0x1ul << QString::fromUtf8("Einkommensteuererklärung 2019") << 2019;
    }

    void availableModes()
    {
        QFETCH(int, type);
        QFETCH(QString, sub);
        QFETCH(unsigned long, fromTaxMode);
        QFETCH(QString, programId);
        QFETCH(bool, anyTest);
        QFETCH(Modes, modes);
        QFETCH(unsigned long, start);
        QFETCH(QString, name);
        QFETCH(int, year);

        testkit::TempHome home;
        edition(type, sub, fromTaxMode, programId, anyTest);
        QOR::global::GetGlobal()->setProgModeName(QString());
        VenoModi::initProgramMode();

        QCOMPARE(QOR::Project::getAvailableModiList(), modes);
        QCOMPARE(QOR::Project::getCurrentModi(), start);
        QCOMPARE(QOR::global::GetGlobal()->getProgModeName(), name);
        QCOMPARE(QOR::global::GetGlobal()->getVezavejahr(), year);
        QCOMPARE(DateHelper::getDefaultYear(), year);
        QCOMPARE(QOR::global::GetGlobal()->getRestartModi(), 0ul);
        QCOMPARE(QOR::Project::getPreliminaryModi(), 0x10000ul);
        QVERIFY(testkit::asserts().isEmpty());
    }

    void slotTable()
    {
        edition(2, QString(), 0, QStringLiteral("KQ_TELLUMAR"), false);
        GlobalInst* g = QOR::global::GetGlobal();
        for (int s = 0; s < GlobalInst::DbSlotCount; ++s)
            g->setDbSlot(s, QStringLiteral("x"), QStringLiteral("y"));
        VenoModi::initProgramMode();
        const QMap<int, QPair<QString, QString>> filled{
            {0, {"main20.mdb", "Tellumar"}}, {1, {"interv.mdb", "interv"}}, {3, {"tooltips.mdb", "tooltips"}},
            {4, {"plzortbl.mdb", "Splzortbl"}}, {5, {"kont20db.mdb", "Kontodb"}}, {7, {"finanamt.mdb", "Finanzamt"}},
            {8, {"main20.mdb", "Tellumar"}}, {9, {"formular.mdb", "Formular"}}, {10, {"anlagen.mdb", "Anlagen"}},
            {12, {"mand20.mdb", "mandverw"}}, {13, {"bfh.mdb", "Tellu20bfh"}}, {16, {"kont19db.mdb", "Konto19"}},
            {18, {"agent.mdb", "agent"}}, {19, {"beleg20.mdb", "beleg"}}, {20, {"bescheid.mdb", "Bescheid"}},
            {21, {"datenuebernahme.mdb", "Datenuebernahme"}}, {22, {"kontenplaene.mdb", "Kontenplaene"}},
            {25, {"fabu20.mdb", "fahrtenbuch"}}};
        for (int s = 0; s < GlobalInst::DbSlotCount; ++s) {
            QPair<QString, QString> want = filled.value(s);
            if (s >= 26)
                want = {"x", "y"};   // not part of the table
            QCOMPARE(g->GetDB_Name(s), want.first);
            QCOMPARE(g->GetDB_Odbc_Name(s), want.second);
        }
        QVERIFY(!g->getveno_hlp().isEmpty());
        QVERIFY(!g->getfachhilf_hlp().isEmpty());
        QVERIFY(g->getveno_hlp() != g->getfachhilf_hlp());
    }

    void restartMode_data()
    {
        QTest::addColumn<unsigned long>("restart");
        QTest::addColumn<unsigned long>("current");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("modesRebuilt");
        QTest::addColumn<bool>("statusbar");
        QTest::addColumn<int>("allowance");
        QTest::newRow("EUR keeps the modes") << 0x200ul << 0x200ul << QString::fromUtf8("Einnahmen-Überschuss-Rechnung") << 2020
                                             << false << false << -1;
        QTest::newRow("wage-tax reduction") << 0x2ul << 0x2ul << QString::fromUtf8("Lohnsteuer-Ermäßigung 2020") << 2020 << false
                                            << true << 0;
        QTest::newRow("findings") << 0x8ul << 0x8ul << QString::fromUtf8("Feststellungserklärung") << 2019 << false << true << 2;
        QTest::newRow("trade tax") << 0x100ul << 0x100ul << QString::fromUtf8("Gewerbesteuererklärung") << 2019 << false << true << -1;
        QTest::newRow("VAT advance") << 0x20000ul << 0x20000ul << "Umsatzsteuer-Voranmeldung und weitere Anmeldungen" << 2020
                                     << false << true << -1;
        QTest::newRow("add-on 0x80000") << 0x80000ul << 0x80000ul << "Zuzahlungsbefreiung Krankenkasse" << 2020 << false << true
                                        << -1;
        QTest::newRow("add-on 0x100000") << 0x100000ul << 0x100000ul << "Minijobs im Privathaushalt" << 2020 << false << true << -1;
        QTest::newRow("clients") << 0x2000ul << 0x2000ul << "Mandantenverwaltung" << 2019 << false << true << -1;
        QTest::newRow("gross/net") << 0x4000ul << 0x4000ul << "Gehaltsrechner" << 2019 << false << true << -1;
        QTest::newRow("logbook") << 0x4000000ul << 0x4000000ul << "Fahrtenbuch" << 2020 << false << false << -1;
        QTest::newRow("0x400 has no setter") << 0x400ul << 0x1ul << QString::fromUtf8("Einkommensteuererklärung 2019") << 2019
                                             << true << true << -1;
    }

    void restartMode()
    {
        QFETCH(unsigned long, restart);
        QFETCH(unsigned long, current);
        QFETCH(QString, name);
        QFETCH(int, year);
        QFETCH(bool, modesRebuilt);
        QFETCH(bool, statusbar);
        QFETCH(int, allowance);

        testkit::TempHome home;
        edition(2, QString(), 0, QStringLiteral("KQ_TELLUMAR"), false);
        QOR::Project::setAvailableModi(0x1 | 0x200);
        GlobalInst* g = QOR::global::GetGlobal();
        g->setRestartModi(restart);
        QOR::Project::setPreliminaryModi(0);

        VenoModi::initProgramMode();

        QCOMPARE(QOR::Project::getCurrentModi(), current);
        QCOMPARE(g->getProgModeName(), name);
        QCOMPARE(g->getVezavejahr(), year);
        QCOMPARE(g->getRestartModi(), 0ul);
        QCOMPARE(QOR::Project::getPreliminaryModi(), 0x10000ul);
        QCOMPARE(QOR::Project::getAvailableModiList().size() > 2, modesRebuilt);
        QCOMPARE(rsDialogFactory::isDlgFrameWithStatusbar(), statusbar);
        QCOMPARE(g->getWelcherFreibetrag(), allowance);
    }

    void addOnSetterRefusesOtherModes()
    {
        testkit::TempHome home;
        QOR::global::GetGlobal()->setProgModeName(QStringLiteral("vorher"));
        VenoModi::setModeZusatzmodul(0x4000);
        QCOMPARE(testkit::asserts().size(), 1);
        QVERIFY(testkit::asserts().first().contains(QString::fromUtf8("nicht unterstützes Zusatzmodul")));
        QCOMPARE(QOR::global::GetGlobal()->getProgModeName(), QStringLiteral("vorher"));
        QCOMPARE(QOR::Project::getCurrentModi(), 0x4000ul);
        QCOMPARE(QOR::global::GetGlobal()->getVezavejahr(), 2020);
    }

    void estSetterMarksBusiness()
    {
        edition(2, QString(), 0, QStringLiteral("VQ_TELLUMAR"), false);
        VenoModi::setModeEinkommenvezave();
        QVERIFY(QOR::global::GetGlobal()->isUnternehmerVersion());
        QVERIFY(!QOR::global::GetGlobal()->isBusinessVersion());
    }

    void iniSectionsSetOnce()
    {
        testkit::TempHome home;
        VenoIni::setDefaultMainSection(QString(), false);
        VenoIni::setDefaultMainSection(QString(), true);
        VenoModi::initProgramMode();
        QCOMPARE(VenoIni::getDefaultMainSection(), QStringLiteral("Tellumar2020"));
        QCOMPARE(VenoIni::getSecondaryMainSection(), QStringLiteral("Tellumar2019"));
        QCOMPARE(VenoIni::mainSection(), QStringLiteral("Tellumar2020"));
    }
};

QTEST_MAIN(TestVenoModi)
#include "tst_venomodi.moc"
