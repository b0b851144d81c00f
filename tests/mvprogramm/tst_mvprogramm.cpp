// The shipped client-management program, run as a process, hands a client's case to the tax
// program's window on the message bus: a new case is filled from the client record with the
// case's processing dates, saving and returning are reported back through the status word and
// the event, and an existing case shows the difference dialog and takes the changed data.
#include "mainapp/rsdromainwindow.h"
#include "mandverw/mvmsg.h"
#include "mvstore.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/rsoptionsdict.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/options/venoini.h"
#include "kcore20/program/mandantglobal.h"
#include "kgui20/mainwindow/rsevents.h"
#include "mandverw/mvdlg.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QDialog>
#include <QProcess>
#include <QTableWidget>
#include <QtTest>

namespace {
Vezave* active() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
QString caseValue(const char* element, const char* field)
{
    DatenBase* e = active() ? active()->GetDB(QLatin1String(element), true, false, true) : nullptr;
    return e ? e->getValue(QLatin1String(field)).toQString() : QString();
}
QString program() { return QString::fromLocal8Bit(qgetenv("MANDANTENVERWALTUNG")); }
} // namespace

class TestMvProgramm : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<rsDroMainWindow> m_win;
    QTemporaryDir m_xdg;
    QString m_folder;
    std::unique_ptr<QProcess> m_mv;
    QString m_output;

    // The client management as the user starts it, on the client's case.
    void startProgram(const QString& fall)
    {
        m_mv.reset(new QProcess);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_xdg.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_mv->setProcessEnvironment(env);
        m_mv->setProcessChannelMode(QProcess::MergedChannels);
        connect(m_mv.get(), &QProcess::readyRead, this, [this] { m_output += QString::fromLocal8Bit(m_mv->readAll()); });
        m_mv->start(program(), {QStringLiteral("--fall=") + fall});
        QVERIFY(m_mv->waitForStarted(5000));
    }
    void stopProgram()
    {
        if (!m_mv)
            return;
        m_mv->terminate();
        if (!m_mv->waitForFinished(5000))
            m_mv->kill();
        m_mv->waitForFinished(2000);
        m_mv.reset();
    }

private slots:
    void initTestCase()
    {
        rs_setAnyTest(true);
        QVERIFY2(QFileInfo(program()).isExecutable(), "MANDANTENVERWALTUNG not set");
        m_home.reset(new testkit::TempHome);
        testkit::resetProgram(0x1 | 0x2 | 0x8 | 0x200);
        mvResetExchange();
        GetMandantGlobal(-1);
        // The tax program takes this client management as its partner; it takes this program
        // (the test's own executable, which hosts the window) as its tax program.
        VenoIni::getInstance()->writeString(VenoIni::mainSection(), QStringLiteral("MandantenverwaltungProgramm"), program());
        m_folder = m_xdg.filePath(QStringLiteral("Tellumar/data/Mandanten"));
        QVERIFY(QDir().mkpath(m_folder));
        QSettings ini(QDir(m_folder).filePath(QStringLiteral("mandantenverwaltung.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Programme/Steuerprogramm"), QCoreApplication::applicationFilePath());
        ini.sync();
        {
            MvStore store;
            QVERIFY2(store.open(m_folder), qPrintable(store.error()));
            const int nr = store.saveClient(0, {{"Nummer", "M-0815"}, {"Vorname", "Max"}, {"Nachname", "Neumann"},
                                                {"Geburtsdatum", "01.02.1970"}, {"Strasse", "Hauptstr. 1"}, {"Postleitzahl", "10115"},
                                                {"Wohnort", "Berlin"}, {"IdNr", "12 345 678 901"}, {"Telefon", "030 1234"},
                                                {"IBAN", "DE02120300000000202051"}, {"VezavenummerMG", "21/815/08150"}});
            QCOMPARE(nr, 1);
            QCOMPARE(store.addCase(nr, "Einkommensteuer 2019", 2019), 1);
            QVERIFY(store.saveCaseValues(nr, 1, {{"DatumUnterlagen", "01.03.2020"}, {"BearbeiterkuerzelErstellt", "AB"},
                                                 {"Notizen", "Belege fehlen"}}));
        }
        rs_getTellumarParameterPtr()->setMVMode(1);
        m_win.reset(new rsDroMainWindow);
        rs_setCommonMainWindow(m_win.get());
        rs_neuesProjekt(ProjektIndex::activeIndex());
    }
    void cleanupTestCase()
    {
        stopProgram();
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        GetMandantGlobal(-1);
        rs_getTellumarParameterPtr()->setMVMode(0);
        mvResetExchange();
        m_home.reset();
    }

    // "Fall bearbeiten" on a case without a file: the tax program gets the client, the case and
    // its paths and fills a new case from the client record, with the processing dates.
    void newCaseFromClient()
    {
        startProgram(QStringLiteral("1:1"));
        QTRY_VERIFY_WITH_TIMEOUT(m_output.contains(QStringLiteral("Der Fall wird im Steuerprogramm bearbeitet.")), 30000);
        QCOMPARE(mvGetMandantNr(), 1);
        QCOMPARE(mvGetFallNr(), 1);
        QCOMPARE(mvGetCaseFilePath(), m_folder + QStringLiteral("/Faelle/1/Fall1.tl20"));
        QCOMPARE(mvGetMandantDbPath(), m_folder + QStringLiteral("/Mandanten.sqlite"));
        QCOMPARE(caseValue("Aa_[M]\\Aa0001_", "aa1_Name"), QStringLiteral("Neumann"));
        QCOMPARE(caseValue("Aa_[M]\\Aa0001_", "aa1_Vorname"), QStringLiteral("Max"));
        QCOMPARE(caseValue("Aa_[M]\\Aa0001_", "aa1_Wohnort"), QStringLiteral("Berlin"));
        QCOMPARE(caseValue("Aa_[M]\\Aa0001_", "aa1_IdentifikationsnummerString"), QStringLiteral("12 345 678 901"));
        // Telephone and e-mail only with the client's consent, which is not given.
        QVERIFY(caseValue("Aa_[M]\\Aa0001_", "aa1_Telefon").isEmpty());
        // Bank details and tax number live in their own elements of the case.
        QCOMPARE(caseValue("Ad_[M]\\Ad0020_", "ad20_IBAN_Eingabe"), QStringLiteral("DE02120300000000202051"));
        QCOMPARE(caseValue("Ad_[M]\\Ad0031_", "ad31_StNr"), QStringLiteral("21/815/08150"));
        QCOMPARE(caseValue("Aa_[M]\\Aa0001_", "aa1_Geburtsdatum"), QStringLiteral("01.02.1970"));
        rsOptionsDict* props = rsOptionsGlobal::getOptionsDict(QStringLiteral("FileProperties"));
        QVERIFY(props);
        QCOMPARE(props->getData("BearbeitungUnterlagenErhaltenAm").toDate(), QDate(2020, 3, 1));
        QCOMPARE(props->getData("BearbeitungErklaerungBearbeiter").toString(), QStringLiteral("AB"));
        QCOMPARE(props->getData("FallNotiz").toString(), QStringLiteral("Belege fehlen"));
        QCOMPARE(props->getData("VezavepflichtigerMandantennummer").toString(), QStringLiteral("M-0815"));
    }

    // Saving in the tax program and going back to the client management come back as status
    // bits with the event; the client management records the save.
    void savedAndReturned()
    {
        QVERIFY(m_mv);
        QOR::global::SendQtWmCommand(3064, 0L, m_win.get());
        QVERIFY(QFileInfo::exists(m_folder + QStringLiteral("/Faelle/1/Fall1.tl20")));
        QTRY_VERIFY_WITH_TIMEOUT(m_output.contains(QStringLiteral("wurde im Steuerprogramm gespeichert")), 15000);
        {
            MvStore store;
            QVERIFY(store.open(m_folder));
            MvStore::Case c;
            QVERIFY(store.caseOf(1, 1, &c));
            QVERIFY(!c.gespeichert.isEmpty());
        }
        testkit::InteractionScript s;
        s.answerButton(QStringLiteral("Ja"));
        QOR::global::SendQtWmCommand(1253, 0L, m_win.get());
        QTRY_VERIFY_WITH_TIMEOUT(m_output.contains(QStringLiteral("Zurück aus dem Steuerprogramm.")), 15000);
        // The bits were taken: the word is clear again.
        QTRY_COMPARE_WITH_TIMEOUT(mvGetStatusFlags() & 0x3u, 0u, 5000);
        stopProgram();
    }

    // The client changed meanwhile: opening the saved case shows the difference dialog, and
    // the ticked row goes into the case.
    void existingCaseShowsDifferences()
    {
        {
            MvStore store;
            QVERIFY(store.open(m_folder));
            QVERIFY(store.saveClient(1, {{"Nachname", "Neumann-Berg"}}));
        }
        m_output.clear();
        testkit::InteractionScript s;
        QStringList rows;
        s.answerDialog([&rows](QDialog* d) {
            auto* dlg = qobject_cast<rsMVImportDialog*>(d);
            QVERIFY(dlg);
            for (int r = 0; r < dlg->table()->rowCount(); ++r)
                rows << dlg->table()->item(r, 0)->text() + "=" + dlg->table()->item(r, 1)->text() + "/" + dlg->table()->item(r, 2)->text();
            dlg->accept();
        });
        // A dialog open in the tax program is waited for: nothing is handed over under it.
        auto open = std::make_unique<QDialog>(m_win.get());
        open->setModal(true);
        open->show();
        QVERIFY(QApplication::activeModalWidget());
        startProgram(QStringLiteral("1:1"));
        QTRY_VERIFY_WITH_TIMEOUT(m_output.contains(QStringLiteral("Im Steuerprogramm ist ein Dialog offen")), 30000);
        QCOMPARE(caseValue("Aa_[M]\\Aa0001_", "aa1_Name"), QString());
        open.reset();
        QTRY_VERIFY_WITH_TIMEOUT(caseValue("Aa_[M]\\Aa0001_", "aa1_Name") == QLatin1String("Neumann-Berg"), 30000);
        QCOMPARE(rows, QStringList{QStringLiteral("Name=Neumann-Berg/Neumann")});
        QCOMPARE(caseValue("Aa_[M]\\Aa0001_", "aa1_Vorname"), QStringLiteral("Max"));
        QCOMPARE(m_win->getFName(), m_folder + QStringLiteral("/Faelle/1/Fall1.tl20"));
        stopProgram();
    }
};

QTEST_MAIN(TestMvProgramm)
#include "tst_mvprogramm.moc"
