// Opening a case file in the right program: a file of the EÜR program and next year's version
// go to fake programs with the file as sole argument, a failed start opens the file here, the
// choice "Diese Auswahl nicht mehr anbieten" is kept, an ELSTER form export is imported, and a
// failed open gives "LastProject" its earlier value.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/casefile/rslastprojectlist.h"
#include "kcore20/options/rsoptionsdict.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/venoini.h"
#include "kcore20/data/vezave.h"
#include "kgui20/casefile/lockfile.h"
#include "kimp20/fremdimporte.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/dataview/verwaltung.h"
#include "qorservices512/interaction.h"
#include "testkit/testkit.h"
#include <QFile>
#include <QtTest>

namespace {
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
QString ext() { return rsCommonApplication::getCurrentFileExtensionWithPoint(nullptr, true); }
} // namespace

class TstOpenProject : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<rsDroMainWindow> m_win;

    QString fakeProgram(const QString& name)
    {
        const QString path = m_home->path() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    QString caseFile(const QString& name, const QVariantMap& header = {}, const QVariantMap& properties = {})
    {
        DateiFabrik::setHeaderOverride(header);
        const QString path = m_home->path() + "/" + name + ext();
        rs_neuesProjekt(ProjektIndex::activeIndex());
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            ProjektIndex::activeIndex().fileProperties()->setData(it.key(), it.value());
        const bool written = DateiFabrik::save(path, ProjektIndex::activeIndex(), false) == 0;
        DateiFabrik::setHeaderOverride({});
        ProjektIndex::resetAll();
        return written ? path : QString();
    }

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        ProjektIndex::resetAll();
        rsLastProjectList::reload();
        QOR::Project::setAvailableModi(0x1 | 0x2 | 0x10000);
        QOR::Project::setCurrentModi(0x1);
        m_win.reset(new rsDroMainWindow);
        rs_setCommonMainWindow(m_win.get());
    }
    void cleanup()
    {
        GetFensterStack(1)->KillAll();
        QCoreApplication::removePostedEvents(nullptr);
        LockFile::cleanUpLockFile();
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        m_home.reset();
    }

    // The EÜR program of the file's year + 1 (or, without a year, of the years 1 and 0) takes the
    // file; a start that fails tells the user and opens it here.
    void eurProgram_data()
    {
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("installed");
        QTest::newRow("started") << true << QVariantMap{{"EuerJahr", 2020}} << "EUR2021";
        QTest::newRow("same year") << true << QVariantMap{{"EuerJahr", 2020}} << "EUR2020";
        QTest::newRow("no year") << true << QVariantMap() << "EUR1";
        QTest::newRow("start fails") << false << QVariantMap{{"EuerJahr", 2020}} << "EUR2021";
    }
    void eurProgram()
    {
        QFETCH(bool, starts);
        QFETCH(QVariantMap, properties);
        QFETCH(QString, installed);
        const QString file = caseFile("eur", {{"programId", "KQ_EUR_2020"}}, properties);
        QVERIFY(!file.isEmpty());
        const QString program = fakeProgram("eurprogramm");
        opt()->updateOptionData(installed, "Programme", program);
        testkit::ProcessRecorder processes(starts);
        testkit::InteractionScript s;
        s.answerButton(0).answerButton(0).answerButton(0);
        const int r = m_win->openProjectFile(file);
        QCOMPARE(processes.started().size(), 1);
        QCOMPARE(processes.started().first().program, program);
        QCOMPARE(processes.started().first().arguments, QStringList{file});
        if (starts) {
            QCOMPARE(r, 0);
            QVERIFY(m_win->getFName().isEmpty());
        } else {
            QVERIFY(s.asked().size() >= 2);
            QCOMPARE(s.asked().at(1).title, QStringLiteral("Fehler"));
            QVERIFY(r != 0);
        }
    }

    // The next year's version is offered; "Diese Auswahl nicht mehr anbieten" is kept for good.
    void nextYearChoiceIsKept()
    {
        const QString file = caseFile("fall");
        QOR::Project::setCurrentModi(0x2);   // the file's mode is switched to
        opt()->updateOptionData("Tellumar2021", "Programme", fakeProgram("tellumar2021"));
        testkit::ProcessRecorder processes;
        {
            testkit::InteractionScript s;
            s.answerButtonChecked(rs_replaceMacroText("Steuererklärung für $PRJYEAR(-1) öffnen"), true);
            QCOMPARE(m_win->openProjectFile(file), 1);
            QCOMPARE(s.asked().size(), 1);
            QCOMPARE(s.asked().first().title, QStringLiteral("Datei öffnen"));
        }
        QCOMPARE(opt()->getOptionData("CheckForNextYearProg", QString()).toInt(), 101);
        QCOMPARE(processes.started().size(), 0);
        QCOMPARE(m_win->getFName(), file);
        testkit::InteractionScript s;
        QVERIFY(!m_win->openInNextYearProgramm(file));
        QCOMPARE(s.asked().size(), 0);
    }

    void elsterFormExportIsImported()
    {
        const QString file = m_home->path() + "/export.xml";
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\"?><Elster xmlns=\"http://www.elster.de/elsterxml/schema/v11\"><TransferHeader/></Elster>");
        f.close();
        QOR::Project::setCurrentModi(0x2);
        rs_fremdimportCalls().clear();
        testkit::InteractionScript s;
        s.answerButton(0);
        QCOMPARE(m_win->openProjectFile(file), 1);
        QCOMPARE(QOR::Project::getCurrentModi(), PROGRAM_MODE(0x1));
        // The import runs later, from the event loop.
        QVERIFY(rs_fremdimportCalls().isEmpty());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(rs_fremdimportCalls(), QStringList{"rs_ElsterXmlImport 50 " + file});
    }

    // A protected case whose password question is cancelled is not opened.
    void cancelledPasswordOpensNothing()
    {
        const QString file = caseFile("geschuetzt", {}, {{"FallPasswortschutz", "aktiviert"}, {"FallPasswort", "x:y"}});
        testkit::InteractionScript s;
        s.answerClose();
        QCOMPARE(m_win->openProjectFile(file), 0);
        QCOMPARE(s.asked().size(), 1);
        QVERIFY(m_win->getFName().isEmpty());
    }

    // A file that cannot be opened leaves the earlier last project in the INI file.
    void failedOpenRestoresLastProject()
    {
        const QString earlier = caseFile("frueher");
        VenoIni::getInstance()->writeString(VenoIni::mainSection(), "LastProject", earlier);
        const QString broken = m_home->path() + "/kaputt" + ext();
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kein Fall");
        f.close();
        testkit::InteractionScript s;
        s.answerButton(0).answerButton(0);
        QCOMPARE(m_win->openProjectFile(broken), -1);
        QCOMPARE(VenoIni::getInstance()->readString(VenoIni::mainSection(), "LastProject"), earlier);
        QVERIFY(m_win->getFName().isEmpty());
    }

    // "Ja" in the save question with nothing saved (the save dialog cancelled) opens nothing.
    void unsavedCaseNotSavedOpensNothing()
    {
        const QString file = caseFile("anderer");
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->SetSichernNoetig();
        testkit::InteractionScript s;
        s.answerButton("Ja").answerClose();
        QCOMPARE(m_win->openProjectFile(file), -1);
        QVERIFY(GetVezavePtrGlobal(ProjektIndex::activeIndex())->SichernNoetig() != 0);
        QVERIFY(m_win->getFName().isEmpty());
    }
};

QTEST_MAIN(TstOpenProject)
#include "tst_openproject.moc"
