/*
 * Runs the preview step on a stored notice PDF and follows the document from the wizard into the
 * viewer and on into a file the user picks, then checks the settings dialog of the download step.
 * The wizard has to be started before its current page can be taken as the step. Saving goes
 * through a replacing copy that keeps the old target on failure, and the tests look for leftover
 * temporary files after each path. Dialog answers are queued before the call that opens the
 * dialog.
 */
#include "services/bescheidpruefung/core/bescheidfixture.h"
#include "QorSdkGui/overviewbutton.h"
#include "kgui20/documents/documentviewer.h"
#include "qorplatformapi512/folders.h"
#include "services/bescheidpruefung/core/bescheidpruefungpdf.h"
#include "services/bescheidpruefung/steps/bescheidpruefungsteps.h"
#include "services/bescheidpruefung/wizards/bescheidpruefungwizard.h"
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/elster/qorelstertaxgui.h"
#include <QtTest>

using namespace bescheidfixture;
using Step = QOR::BescheidpruefungStepVezavebescheidVorschau;

namespace {
// Includes hidden files, so a temporary copy of the notice is found whichever way it is marked. An
// empty list means that nothing was left in the program's folder.
QStringList tempNotices()
{
    return QDir(QorPlatformApi::Folders::writableHome()).entryList({QStringLiteral("tmp_*")}, QDir::Files | QDir::Hidden);
}

// A file that cannot be opened reads as empty, so comparing with a non-empty text also proves that
// the file exists.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces earlier content. The file is closed, and thereby flushed, when the local object goes
// out of scope, so the bytes are on disk for the code under test.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

class tst_BescheidpruefungStepVorschau : public QObject
{
    Q_OBJECT
    testkit::TempHome m_home;

    // Null when the wizard stands on another page, which is why each test verifies the pointer
    // before using it.
    Step* step(QOR::BescheidpruefungWizard& w) { return qobject_cast<Step*>(w.currentPage()); }

private slots:
    void init()
    {
        resetAll();
        setPerson(0, QStringLiteral("Max"), QStringLiteral("Mustermann"));
        setComputation(-100, 5000, 30000);
        // Dated 10 March, while the notice data added by one test is dated 1 March, so a title
        // shows which of the two dates it took.
        storePdf(0, QDate(2021, 3, 10));
    }

    void previewShowsTheNoticeAndLeavesNoFile_data()
    {
        QTest::addColumn<bool>("deviation");
        QTest::addColumn<QString>("forward");
        // With deviating data there is a further step to go to; with the PDF alone the preview is
        // the last page, and the button says so.
        QTest::newRow("deviating notice") << true << "Weiter";
        QTest::newRow("PDF only") << false << "Fertig";
    }
    void previewShowsTheNoticeAndLeavesNoFile()
    {
        QFETCH(bool, deviation);
        QFETCH(QString, forward);
        if (deviation)
            storeNotice(0, zDate(2021, 3, 1), 999, 5800, 32000);
        QOR::BescheidpruefungWizard w(QString(), QorServices::BesitzerStpfl, nullptr);
        // Selects the first page; the current page is asked for after this.
        w.start();
        Step* s = step(w);
        QVERIFY(s);
        QVERIFY(s->viewer());
        QCOMPARE(s->objectName(), QStringLiteral("bescheidpruefung-step-vezavebscheidPDFVorschau"));
        QCOMPARE(s->viewer()->documents().size(), 1);
        // The PDF's own date is used, even in the row where the notice data carries 1 March.
        QCOMPARE(s->viewer()->documents().first().getTitel(0), QStringLiteral("Steuerbescheid vom 10.03.2021"));
        // The viewer holds the bytes themselves, so it can go on showing the notice although no
        // temporary file remains.
        QCOMPARE(s->viewer()->documents().first().data(), QByteArray("%PDF-1.4 x"));
        QCOMPARE(s->navigationButtonTexts().forward().text(), forward);
        QVERIFY(s->rightContent()->findChild<QOR::OverviewButton*>(QStringLiteral("savePdfButton")));
        QCOMPARE(tempNotices(), QStringList());
        // Another visit rebuilds the side panel and the document list, and still leaves no file.
        s->build();
        QCOMPARE(s->viewer()->documents().size(), 1);
        QCOMPARE(tempNotices(), QStringList());
    }

    void saveCopiesTheNotice_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    void saveCopiesTheNotice()
    {
        QFETCH(bool, answer);
        QOR::BescheidpruefungWizard w(QString(), QorServices::BesitzerStpfl, nullptr);
        w.start();
        Step* s = step(w);
        QVERIFY(s);
        const QString target = m_home.path() + QStringLiteral("/Bescheid.pdf");
        // Old content at the target tells the two outcomes apart: saving has to replace it,
        // cancelling has to leave it untouched.
        write(target, "alt");
        // Has to be in place before the save, so that a program started by it would be recorded.
        testkit::ProcessRecorder rec;
        testkit::InteractionScript script;
        if (answer)
            script.answerText(target);
        else
            script.answerClose();
        s->savePDFFile();
        QCOMPARE(script.asked().first().title, QStringLiteral("Steuerbescheid als PDF speichern"));
        // Proposed in the user's documents, not in the program's folders.
        QCOMPARE(QFileInfo(script.asked().first().text).absolutePath(), QorPlatformApi::Folders::documents());
        QCOMPARE(read(target), answer ? QByteArray("%PDF-1.4 x") : QByteArray("alt"));
        QCOMPARE(rec.opened(), QStringList());   // no viewer starts unasked
        QCOMPARE(tempNotices(), QStringList());
        // The hidden name pattern covers a partial copy placed beside the target, which must be
        // gone after a save and after a cancel.
        QCOMPARE(QDir(m_home.path()).entryList({QStringLiteral(".Bescheid*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // A folder that cannot be written says so in German; nothing is left behind.
    void failedSaveSaysSo()
    {
        QOR::BescheidpruefungWizard w(QString(), QorServices::BesitzerStpfl, nullptr);
        w.start();
        Step* s = step(w);
        QVERIFY(s);
        // Nothing can be created below /proc, not even by root, so the save fails without changing
        // any permissions.
        const QString target = QStringLiteral("/proc/tellumar-gibt-es-nicht/Bescheid.pdf");
        testkit::InteractionScript script;
        // Two answers in order: the file name for the save dialog, then the button that closes the
        // error message.
        script.answerText(target).answerButton(0);
        s->savePDFFile();
        QCOMPARE(script.asked().size(), 2);
        QCOMPARE(script.asked().last().title, QStringLiteral("Fehler"));
        QVERIFY2(script.asked().last().text.startsWith(QStringLiteral("Der Steuerbescheid konnte nicht gespeichert werden: ")),
                 qPrintable(script.asked().last().text));
        QCOMPARE(tempNotices(), QStringList());
    }

    void copyReplacingLeavesTargetOnFailure()
    {
        const QString target = m_home.path() + QStringLiteral("/ziel.pdf");
        write(target, "alt");
        // A missing source has to be noticed before the target is touched.
        QVERIFY(!QOR::BescheidpruefungPdf::copyReplacing(m_home.path() + QStringLiteral("/fehlt.pdf"), target));
        QCOMPARE(read(target), QByteArray("alt"));
        const QString source = m_home.path() + QStringLiteral("/quelle.pdf");
        // Written before the limit applies, and longer than its 4 bytes, so the copy below breaks
        // off partway.
        write(source, "neu und länger");
        {
            // A full disk: the copy breaks off, the old file stays whole.
            testkit::FileSizeLimit full(4);
            QVERIFY(!QOR::BescheidpruefungPdf::copyReplacing(source, target));
        }
        QCOMPARE(read(target), QByteArray("alt"));
        QCOMPARE(QDir(m_home.path()).entryList({QStringLiteral(".ziel*")}, QDir::Files | QDir::Hidden), QStringList());
        // The limit ended with its scope, so the same call now succeeds and replaces the old
        // content.
        write(source, "neu");
        QVERIFY(QOR::BescheidpruefungPdf::copyReplacing(source, target));
        QCOMPARE(read(target), QByteArray("neu"));
        QCOMPARE(QDir(m_home.path()).entryList({QStringLiteral(".ziel*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // The download step's settings: what the notice download fetches; nothing chosen is refused.
    void downloadSettings()
    {
        rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
        // Starts from a stored 0, for which the dialog is expected to open with both boxes ticked.
        o->updateOptionData(QStringLiteral("ElsterBescheidabholungsfilter"), QStringLiteral("Printer"), QStringLiteral("0"));
        QOR::BescheidpruefungStepBescheiddownload page(nullptr, nullptr, QStringLiteral("download"));
        testkit::InteractionScript s;
        bool bothShown = false;
        // Runs while the dialog is open. The first OK with nothing ticked is refused and leaves
        // the dialog usable, so the same callback can tick the PDF box and confirm again.
        s.answerDialog([&bothShown](QDialog* d) {
            auto* daten = d->findChild<QCheckBox*>("daten");
            auto* pdf = d->findChild<QCheckBox*>("pdf");
            bothShown = daten->isChecked() && pdf->isChecked();
            daten->setChecked(false);
            pdf->setChecked(false);
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            pdf->setChecked(true);
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        }).answerButton(0);
        page.einstellungenAnzeigen();
        QVERIFY(bothShown);
        // Index 0 is the settings dialog itself, index 1 the refusal raised from inside it.
        QCOMPARE(s.asked().at(1).text, QStringLiteral("Bitte wählen Sie mindestens eines aus."));
        // With the PDF box alone ticked, the option holds the text 8, and the query built from the
        // options yields the same number.
        QCOMPARE(o->getOptionString(QStringLiteral("ElsterBescheidabholungsfilter"), QStringLiteral("Printer")), QStringLiteral("8"));
        QCOMPARE(qorElsterVezavebescheidData::getSearchQueryFromOptions(), 8);
    }
};

QTEST_MAIN(tst_BescheidpruefungStepVorschau)
#include "tst_bescheidpruefungstepvorschau.moc"
