// The main window's named actions: what each posts or opens, in which order, and the gates.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/wizards/qorbelegabrufassistent.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kreli20/zeigevezave.h"
#include "qorplatformapi512/testflags.h"
#include "services/tacho/gui/tachoflyout.h"
#include "kcore20/data/vezave.h"
#include "kcore20/text/rsglobalpath.h"
#include "kgui20/dataview/rsformprint.h"
#include "kgui20/documents/basedocx.h"
#include "kgui20/documents/rsmsoffice.h"
#include "kkont20/kontoglobal.h"
#include "kgui20/elster/qorelstercertificateinfo.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/data/personenlist.h"
#include "qorplatformapi512/folders.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

namespace {
class RecordingWindow : public rsDroMainWindow
{
public:
    long commandFirst(rsCommandEvt* evt) override
    {
        seen << QString::number(evt->getCommandId());
        return 1;
    }
    void openDialog(const QString& path) override { seen << QStringLiteral("open:") + path; }
    QStringList seen;
};
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
} // namespace

class TestSpecialAction : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<RecordingWindow> m_win;

private slots:
    void initTestCase() { rs_setAnyTest(true); }
    void init()
    {
        m_home.reset(new testkit::TempHome);
        ProjektIndex::resetAll();
        QOR::global::GetGlobal()->setProgramId(QStringLiteral("KQ_TELLUMAR"));
        QOR::Project::setAvailableModi(0x1);
        QOR::Project::setCurrentModi(0x1);
        rs_neuesProjekt(ProjektIndex::activeIndex());
        m_win.reset(new RecordingWindow);
    }
    void cleanup()
    {
        m_win.reset();
        m_home.reset();
    }

    void dispatch_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("seen");
        const QStringList none;
        QTest::newRow("interview") << "interviewStarten" << 1 << QStringList{"1412"};
        QTest::newRow("upper case") << "INTERVIEWSTARTEN" << 1 << QStringList{"1412"};
        QTest::newRow("trailing blank") << "interviewStarten " << 1 << none;
        QTest::newRow("longer name") << "interviewStartenX" << 1 << none;
        QTest::newRow("unknown") << "gibtEsNicht" << 1 << none;
        QTest::newRow("form") << "switch2Form" << 1 << QStringList{"3019"};
        QTest::newRow("form and start") << "switch2FORMandStart" << 1 << QStringList{"3019"};
        QTest::newRow("interview, last dialog") << "switch2InterviewandLastDLG" << 1 << QStringList{"1412", "open:LASTDLG"};
        QTest::newRow("optimize") << "endInterviewandOptimize" << 1 << QStringList{"1412", "open:TRICKS[B]"};
        QTest::newRow("print") << "endInterviewandPrint" << 1 << QStringList{"1412", "open:VEZAVE[M]"};
        QTest::newRow("end interview") << "endInterviewandLastDLG" << 1 << QStringList{"1412", "open:AA[M]\\AA0001"};
        QTest::newRow("continue") << "bearbeitungFortsetzen" << 1 << QStringList{"open:LASTDLG"};
        QTest::newRow("what-if on") << "rsPlanspielAn" << 1 << QStringList{"3020"};
        QTest::newRow("start income tax") << "bearbeitungStarten" << 1 << QStringList{"open:AA[M]\\AA0001"};
        QTest::newRow("start findings before VAT") << "bearbeitungStarten" << (0x8 | 0x80) << QStringList{"open:GEF_AA[M]\\GEF0001"};
        QTest::newRow("start VAT") << "bearbeitungStarten" << 0x80 << QStringList{"open:KONT[M]\\STAMM001"};
        QTest::newRow("start trade tax") << "bearbeitungStarten" << 0x100 << QStringList{"open:KONT[M]\\STAMM001"};
        QTest::newRow("start module 0x100000") << "bearbeitungStarten" << 0x100000 << QStringList{"open:ZMM_PRIVAT[M]\\ZMM0001(16)"};
        QTest::newRow("start module 0x80000") << "bearbeitungStarten" << 0x80000 << QStringList{"open:ZMZ[M]\\ZMZ0001[0]"};
    }
    void dispatch()
    {
        QFETCH(QString, action);
        QFETCH(int, mode);
        QFETCH(QStringList, seen);
        QOR::Project::setAvailableModi(ulong(mode));
        QOR::Project::setCurrentModi(ulong(mode));
        testkit::InteractionScript s;
        QVERIFY(QMetaObject::invokeMethod(m_win.get(), "specialAction", Q_ARG(QString, action)));
        QCoreApplication::processEvents();
        QCOMPARE(m_win->seen, seen);
        QCOMPARE(m_win->frameworkSpecialActions(), QStringList{action});   // the framework sees every action first
        QCOMPARE(s.asked().size(), 0);
    }

    // The theme question is due before the first dialog: closing it opens nothing.
    void themeGateStopsTheStart()
    {
        opt()->updateOptionData("Themefilter", QString(), 1);
        testkit::InteractionScript s;
        s.answerClose();
        m_win->specialAction("bearbeitungStarten");
        QCoreApplication::processEvents();
        QCOMPARE(s.asked().size(), 1);
        QVERIFY(m_win->seen.isEmpty());
    }

    void gaugeAndRememberedComputation()
    {
        const int before = tachoFlyoutCalls();
        rs_setCommonMainWindow(m_win.get());
        m_win->specialAction("rsTachoOpen");
        rs_setCommonMainWindow(nullptr);
        QCOMPARE(tachoFlyoutCalls(), before + 1);
        QWidget* flyout = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("TachoFlyout") && w->isVisible())
                flyout = w;
        QVERIFY(flyout);
        flyout->close();

        m_win->specialAction("rsTachoMerken");
        QVERIFY(rs_getGemerkteVezaveberechnung(ProjektIndex::activeIndex()));
        QCOMPARE(opt()->getOptionInt("VezavetachoRemember", QString()), 1);
        m_win->specialAction("rsTachoVerwerfen");
        QVERIFY(!rs_getGemerkteVezaveberechnung(ProjektIndex::activeIndex()));
        QCOMPARE(opt()->getOptionInt("VezavetachoRemember", QString()), 0);

        m_win->specialAction("hideHowtoVideo");
        QCOMPARE(opt()->getOptionInt("HowtoVideoInNew", QString(), 1), 0);
    }

    // The sample-letter action opens their list on the main window once the action is done.
    void sampleLetters()
    {
        rs_setCommonMainWindow(m_win.get());
        m_win->specialAction("openpatternletter");
        QCOMPARE(m_win->seen, QStringList{});
        QCoreApplication::processEvents();
        rs_setCommonMainWindow(nullptr);
        QCOMPARE(m_win->seen, QStringList{"1690"});
    }

    // The form adjustment is kept and moves the printout's page area; a cancelled dialog keeps it.
    void formAdjustment()
    {
        testkit::InteractionScript s;
        s.answerDialog([](QDialog* d) {
            d->findChild<QDoubleSpinBox*>("rechts")->setValue(2.5);
            d->findChild<QDoubleSpinBox*>("unten")->setValue(-1.0);
            d->accept();
        });
        m_win->specialAction("openFormularjustierung");
        QCOMPARE(s.last().title, QStringLiteral("Formularjustierung"));
        QCOMPARE(opt()->getOptionInt("JustierungRechts", "Printer"), 25);
        QCOMPARE(opt()->getOptionInt("JustierungUnten", "Printer"), -10);
        QCOMPARE(rsFormPrint::adjustment(), QMarginsF(2.5, 0, 0, 1.0));
        double shown = 0;
        s.answerDialog([&shown](QDialog* d) {
            shown = d->findChild<QDoubleSpinBox*>("rechts")->value();
            d->findChild<QDoubleSpinBox*>("rechts")->setValue(9);
            d->reject();
        });
        m_win->specialAction("openFormularjustierung");
        QCOMPARE(shown, 2.5);
        QCOMPARE(opt()->getOptionInt("JustierungRechts", "Printer"), 25);
    }

    // The base document is a letter frame with the taxpayer as sender; it is replaced only when
    // the user agrees, and editing opens it.
    void baseDocument()
    {
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt("Aa_[M]\\Aa0001_\\aa1_Name", DatenTyp(QStringLiteral("Muster & Söhne")));
        QStringList opened;
        QOR::global::setRunFileRecorder([&opened](const QString& path, int, const QStringList&) {
            opened << path;
            return true;
        });
        testkit::InteractionScript s;
        m_win->specialAction("createBaseDocx");
        const QString path = baseDocxPath();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QMap<QString, QByteArray> parts;
        QVERIFY(rsMSOffice::readZip(f.readAll(), parts));
        f.close();
        QVERIFY(parts.value("word/document.xml").contains("Muster &amp; Söhne"));
        QVERIFY(s.asked().isEmpty());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("eigene Fassung");
        f.close();
        s.answerButton(QStringLiteral("Nein"));
        m_win->specialAction("createBaseDocx");
        QCOMPARE(QFileInfo(path).size(), qint64(14));
        s.answerButton(QStringLiteral("Ja"));
        m_win->specialAction("restoreBaseDocx");
        QVERIFY(QFileInfo(path).size() > 14);
        m_win->specialAction("editBaseDocx");
        QCOMPARE(opened, QStringList{path});
        QCOMPARE(s.unexpected(), 0);
        QOR::global::setRunFileRecorder(nullptr);
    }

    // The opening balances of the balance accounts are edited in a table; a value that is no
    // amount keeps the dialog open and writes nothing.
    void openingBalances()
    {
        KontoGlobal* books = KontoGlobal::forCase(ProjektIndex::activeIndex());
        QVERIFY(books->open(m_home->path() + QStringLiteral("/konten.db")));
        QSqlQuery q(*books->GetDBConnectKonto_Ptr());
        QVERIFY(q.exec("INSERT INTO eurKontenplan (Nummer, Bezeichnung, Klasse, Anfangsbestand) VALUES "
                       "(1000, 'Kasse', 1, 0), (1200, 'Bank', 1, 50000), (4210, 'Miete', 4, 0)"));
        testkit::InteractionScript s;
        QStringList accounts;
        s.answerDialog([&](QDialog* d) {
            auto* table = d->findChild<QTableWidget*>("salden");
            for (int i = 0; i < table->rowCount(); ++i)
                accounts << table->item(i, 0)->text() + "=" + table->item(i, 2)->text();
            table->item(0, 2)->setText("viel");
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            QVERIFY(d->result() != QDialog::Accepted);
            table->item(0, 2)->setText("1.234,50");
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        }).answerButton(0);
        rs_setCommonMainWindow(m_win.get());
        m_win->specialAction("saldovortraegeaendern");
        rs_setCommonMainWindow(nullptr);
        QCOMPARE(accounts, (QStringList{"1000=0,00", "1200=500,00"}));
        QVERIFY(s.asked().at(1).text.startsWith(QStringLiteral("Der Anfangsbestand von Konto 1000 ist kein Betrag")));
        QVERIFY(q.exec("SELECT Nummer, Anfangsbestand FROM eurKontenplan ORDER BY Nummer"));
        QStringList stored;
        while (q.next())
            stored << q.value(0).toString() + "=" + q.value(1).toString();
        QCOMPARE(stored, (QStringList{"1000=123450", "1200=50000", "4210=0"}));
        books->close();
    }

    // The ELSTER retrieval set-up needs a valid certificate; chosen, the retrieval is started with it.
    void elsterRetrievalSetUp()
    {
        QDir().mkpath(QorPlatformApi::Folders::elsterInbox());
        QFile f(qorElsterCertificateInfo::fileName());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"([{"name": "Alt", "gueltigBis": "01.01.2019", "medium": 1}, {"name": "Erika", "gueltigBis": "31.12.2030", "medium": 1}])");
        f.close();
        testkit::InteractionScript s;
        QStringList offered;
        s.answerDialog([&offered](QDialog* d) {
            auto* box = d->findChild<QComboBox*>("zertifikat");
            for (int i = 0; i < box->count(); ++i)
                offered << box->itemText(i);
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        }).answerButton(0);
        m_win->specialAction("openvasteinrichtung");   // no retrieval service: the ELSTER way at once
        QCOMPARE(offered, QStringList{"Erika"});         // the expired one is not offered
        QCOMPARE(opt()->getOptionInt("ElsterAbrufStart", "Printer"), 1);
        QCOMPARE(opt()->getOptionInt("ElsterAbrufZertifikat", "Printer"), 2);
        QCOMPARE(s.unexpected(), 0);
    }

    // The retrieval service requests the retrieval for the case's persons with the account.
    void retrievalServiceSetUp()
    {
        testkit::LocalCloud cloud;
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp(QStringLiteral("Anna")));
        PN(ProjektIndex::activeIndex())->setAllData(ProjektIndex::activeIndex());
        opt()->updateOptionData("AstAktiv", "Private", true);
        testkit::InteractionScript s;
        s.answerDialog([](QDialog* d) { d->accept(); }).answerButton(0);
        m_win->specialAction("openastelstereinrichtung");
        QCOMPARE(s.asked().at(0).title, QStringLiteral("Abrufservice einrichten"));
        QOR::UserGlobalId id;
        QString text;
        rsZuzudiDozarUtils::AbrufStatus state = rsZuzudiDozarUtils::AbrufKeiner;
        rsZuzudiDozarUtils::PersonenStatusListe persons;
        QVERIFY(rsZuzudiDozarUtils::loadAbrufStatus(id, text, state, persons, QString()));
        QCOMPARE(state, rsZuzudiDozarUtils::AbrufBeantragt);
        QCOMPARE(persons.size(), 1);
        QCOMPARE(persons.first().second.status, QStringLiteral("beantragt"));
        QCOMPARE(s.unexpected(), 0);
    }

    // With the automatic component the management decides which set-up follows.
    void retrievalManagement()
    {
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_VEZAVE_AUTOMATIK"), true);
        testkit::InteractionScript s;
        s.answerButton(0).answerClose();
        m_win->specialAction("openvasteinrichtung");
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.last().title, QStringLiteral("Datenabruf verwalten"));
        QCoreApplication::processEvents();   // the ELSTER set-up follows, queued
        QCOMPARE(s.last().title, QStringLiteral("Datenabruf über ELSTER einrichten"));
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_VEZAVE_AUTOMATIK"), false);
    }

    void retrievalSetUp()
    {
        // A running receipt-retrieval assistant is closed first.
        qorBelegabrufAssistent assistant;
        assistant.show();
        testkit::InteractionScript s;
        s.answerClose();
        m_win->specialAction("openvastelstereinrichtung");
        QVERIFY(!assistant.isVisible());
        QCOMPARE(s.last().title, QStringLiteral("Datenabruf über ELSTER einrichten"));
        QVERIFY(opt()->getOptionString("ElsterAbrufStart", "Printer").isEmpty());

        // With the retrieval service set up the user chooses the way; no choice, nothing more.
        opt()->updateOptionData("AstAktiv", "Private", true);
        testkit::InteractionScript choice;
        choice.answerButton(-1);
        rs_setAnyTest(false);   // choice boxes are not shown in the program's test mode
        m_win->specialAction("openvasteinrichtung");
        rs_setAnyTest(true);
        QCOMPARE(choice.asked().size(), 1);
        QCOMPARE(choice.last().title, QStringLiteral("Datenabruf einrichten und verwalten"));
        QCOMPARE(choice.last().buttons.size(), 2);
    }
};

QTEST_MAIN(TestSpecialAction)
#include "tst_specialaction.moc"
