#include "mainapp/rsdromainwindow.h"
#include "mainapp/commands/webstatisticumgebung.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/globalinst.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kgui20/mainwindow/rsmainprogressbar.h"
#include "kgui20/navigation/rsnavibasenode.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include "webstatistic/casefilegenerator.h"
#include <QtTest>

using QorServices::Question;

namespace {
const QString kCaption = QStringLiteral("Verzeichnis mit Statistik-Json-Dateien auswählen");

QString desktopReport() { return QorPlatformApi::Folders::desktop() + QStringLiteral("/webstatistic.html"); }

// Runs the slot with one scripted folder answer ("" cancels) and answers every box.
QList<Question> runSlot(rsDroMainWindow& w, const QString& folder)
{
    testkit::InteractionScript script;
    script.answerText(folder).answerButton(0);
    w.createWebStatistic();
    return script.asked();
}

QJsonArray fixtureNavigation()
{
    QFile f(qEnvironmentVariable("TELLUMAR_TESTDATA") + QStringLiteral("/webstatistic/navigation_baum.json"));
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).array();
}
} // namespace

class TstVenoWebStatistic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { rs_setAnyTest(true); }
    void cleanup() { rsMainProgressBar::setRecording(false); }

    void reportOnTheDesktop()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        wstest::CaseFolder folder;
        folder.add(wstest::CaseBuilder());
        folder.add(wstest::CaseBuilder());
        testkit::ProcessRecorder opener;
        rsMainProgressBar::setRecording(true);

        const QList<Question> asked = runSlot(w, folder.path());
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].kind, Question::Folder);
        QCOMPARE(asked[0].title, kCaption);
        QCOMPARE(asked[0].text, QString());
        QCOMPARE(asked[1].title, QStringLiteral("Hinweis"));
        QCOMPARE(asked[1].text, QStringLiteral("Statistik wurde auf dem Desktop als webstatistic.html erzeugt."));
        QVERIFY(QFile::exists(desktopReport()));
        QCOMPARE(opener.opened(), QStringList{desktopReport()});
        QCOMPARE(rsMainProgressBar::recordedCalls(),
                 QStringList({"start JSON-Dateien einlesen . . . 1 2 1 1", "step 1", "step 1", "step 1", "close"}));
        QVERIFY(!rsMainProgressBar::isVisible());

        // Offered again in this run, not after a restart.
        QCOMPARE(runSlot(w, QString()).first().text, folder.path());
        rsOptionsGlobal::reload();
        QCOMPARE(runSlot(w, QString()).first().text, QString());
    }

    void emptyFolderShowsTheToolsError()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        QTemporaryDir empty;
        testkit::ProcessRecorder opener;
        const QList<Question> asked = runSlot(w, empty.path());
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[1].title, QStringLiteral("Fehler"));
        QCOMPARE(asked[1].text, QStringLiteral("Keine JSON-Dateien im Verzeichnis %1 gefunden.").arg(empty.path()));
        QVERIFY(opener.opened().isEmpty());
        QVERIFY(!QFile::exists(desktopReport()));
        QCOMPARE(runSlot(w, QString()).first().text, QString());
    }

    void cancelledChoiceDoesNothing()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        rsMainProgressBar::setRecording(true);
        QCOMPARE(runSlot(w, QString()).size(), 1);
        QVERIFY(rsMainProgressBar::recordedCalls().isEmpty());
        QVERIFY(!QFile::exists(desktopReport()));
    }

    void navigationNodes()
    {
        QVERIFY(rsNaviBaseNode::setDefinition(fixtureNavigation()));
        const QStringList dialogs = rsNaviBaseNode::getDBPathList(QString(), false, true);
        QCOMPARE(dialogs.size(), 4);
        const QJsonObject first = QJsonDocument::fromJson(dialogs[1].toUtf8()).object();
        QCOMPARE(first.value("dbname").toString(), QStringLiteral("Ea0001_Ptr"));
        QCOMPARE(first.value("sectionModuscondition").toString(), QStringLiteral("TELLUMAR_VOLL"));
        const QStringList listBox = rsNaviBaseNode::getDBPathList(QString(), true, true);
        QCOMPARE(listBox.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(listBox[0].toUtf8()).object().value("dbpath").toString(),
                 QStringLiteral("Ki_[M]\\Kind0001_{$n}\\Kd0002_"));
        QCOMPARE(rsNaviBaseNode::getDBPathList(QStringLiteral("Ea_[M]"), false, false).size(), 1);

        // A broken definition is refused whole.
        QVERIFY(!rsNaviBaseNode::setDefinition(QJsonArray{QJsonObject{{"children", 3}}}));
        QCOMPARE(rsNaviBaseNode::getDBPathList(QString(), false, true).size(), 4);
        rsNaviBaseNode::clearDefinition();
    }

    void titlesExpandInTheActiveCase()
    {
        testkit::TempHome home;
        Vezave* root = ProjektIndex::activeIndex().vezave();
        QVERIFY(root);
        root->setValueAt(QStringLiteral("Ki_[M]\\Kind0001_[1](1)\\kind_Vorname"), DatenTyp(QStringLiteral("Lea")));
        const int before = root->childCount();
        root->setGenTemp(false);

        WebStatisticCaseNavigation nav;
        nav.beginTitles();
        QVERIFY(root->isGenTemp());
        QCOMPARE(nav.expandTitle(QStringLiteral("Ki_[M]\\Kind0001_{1@1}"), QStringLiteral("Kind $GET(kind_Vorname)")),
                 QStringLiteral("Kind Lea"));
        // An element made only for its title leaves the case again.
        QCOMPARE(nav.expandTitle(QStringLiteral("Neu_[M]\\Neu0001_"), QStringLiteral("Neu $PRJYEAR(0)")),
                 QStringLiteral("Neu %1").arg(GlobalInst::ProgramYear));
        QCOMPARE(root->childCount(), before);
        QCOMPARE(nav.expandTitle(QStringLiteral("kein Pfad"), QStringLiteral("Roh $Y(0)")), QStringLiteral("Roh $Y(0)"));
        nav.endTitles();
        QVERIFY(!root->isGenTemp());
    }

    void analysisRunsOnTheProgram()
    {
        testkit::TempHome home;
        QVERIFY(rsNaviBaseNode::setDefinition(fixtureNavigation()));
        wstest::CaseFolder folder;
        folder.addRaw("a.json", R"({"GefuellteDatenpfade": ["Ea_[M]\\Ea0001_"]})");
        WebStatisticMainProgress progress;
        WebStatisticCaseNavigation nav;
        WebStatisticData d;
        d.setFortschritt(&progress);
        d.setNavigation(&nav);
        rsMainProgressBar::setRecording(true);
        QVERIFY(d.addCase(folder.filePath("a.json")));
        d.evaluateDialogStatistics();
        QCOMPARE(d.datenpfadListe.front().titelErsetzt, QStringLiteral("Arbeitslohn %1").arg(GlobalInst::ProgramYear));
        QCOMPARE(rsMainProgressBar::recordedCalls().first(), QStringLiteral("start Statistikauswertung . . . 1 11 1 1"));
        QCOMPARE(d.nichtGefuellteDialoge.size(), size_t(2));
        rsNaviBaseNode::clearDefinition();
    }
};

QTEST_MAIN(TstVenoWebStatistic)
#include "tst_venowebstatistic.moc"
