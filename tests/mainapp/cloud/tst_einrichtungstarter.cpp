// The set-up starters of the main window and the hint about pending retrievals after a load.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kgui20/wizards/einrichtungsassistenten.h"
#include "qorplatformapi512/testflags.h"
#include "kcore20/casefile/backuphandlers.h"
#include "kcore20/data/vezave.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QDialog>
#include <QtTest>

namespace {
// hintsShown() recognises the hint by this title alone, so it must match the window's wording
// exactly.
const QString kHintTitle = QStringLiteral("Orvik-Abruf");
// Marks "no date" in the day columns. It lies far outside the real values, which run from -5 to
// 92, and must not be used as a genuine number of days.
const int kNoDate = 9999;

// Stores a retrieval state with persons numbered from 0 in the order given. Their dates are
// counted back from 1 March 2021, the day init() sets on the clock, so both must be changed
// together: 91 gives 30 November 2020, and -5 gives 6 March 2021.
void storeState(rsZuzudiDozarUtils::AbrufStatus status, const QList<QPair<QString, int>>& persons)
{
    rsZuzudiDozarUtils::PersonenStatusListe list;
    int nr = 0;
    for (const auto& p : persons)
        list.append(qMakePair(nr++, rsZuzudiDozarUtils::PersonenStatus{
                                        p.first, p.second == kNoDate ? QDate() : QDate(2021, 3, 1).addDays(-p.second)}));
    // Saved under a default user id and an empty text; pendingRule() reads the state back with the
    // same values.
    rsZuzudiDozarUtils::saveAbrufStatus(QOR::UserGlobalId(), QString(), status, list);
}

// Counts by title, so other questions in the same script do not disturb the result.
int hintsShown(const testkit::InteractionScript& script)
{
    int n = 0;
    for (const QorServices::Question& q : script.asked())
        if (q.title == kHintTitle)
            ++n;
    return n;
}
} // namespace

// Checks which set-up assistants the main window starts and when it shows the hint about pending
// retrievals. The retrieval tests first write a state, then call startOrvikAbrufAutomatic() and
// look at the questions in the script, at the list of started assistants or at a property of the
// window. Time matters throughout, so a fixed clock is set before the window is built; tests that
// need another day put a further clock over it.
class TestEinrichtungStarter : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<testkit::FixedClock> m_clock;
    std::unique_ptr<rsDroMainWindow> m_win;

private slots:
    // Choice boxes are shown (through the seam) only outside the program's test mode.
    void initTestCase() { rs_setAnyTest(false); }
    // The list of started assistants is shared by the whole program and has to be emptied for each
    // test. The window comes last, when clock, mode, component and project are already set.
    void init()
    {
        m_home.reset(new testkit::TempHome);
        m_clock.reset(new testkit::FixedClock(QDateTime(QDate(2021, 3, 1), QTime(10, 0))));
        QOR::global::GetGlobal()->setProgramId(QStringLiteral("KQ_TELLUMAR"));
        QOR::Project::setAvailableModi(0x1);
        QOR::Project::setCurrentModi(0x1);
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_VEZAVE_AUTOMATIK"), true);
        rs_neuesProjekt(ProjektIndex::activeIndex());
        EinrichtungsAssistenten::clear();
        m_win.reset(new rsDroMainWindow);
    }
    void cleanup()
    {
        m_win.reset();
        // The component is a global switch, so it is turned off again here after init() has turned
        // it on.
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_VEZAVE_AUTOMATIK"), false);
        m_clock.reset();
        m_home.reset();
    }

    void startersPassTheirStartValues()
    {
        testkit::InteractionScript script;
        m_win->startKXAEinrichtung();
        m_win->startAbrufEinrichtung();
        // The restore starter writes the restored file's path back into its argument, as
        // restoreABackup() shows, so it needs a variable here.
        QString path = QStringLiteral("/faelle/a.tl20");
        m_win->startQorRestoreBackupAssistent(path);
        // The starts are listed in the order of the calls, each with its values, even though every
        // dialog was closed without a choice.
        QCOMPARE(EinrichtungsAssistenten::started(),
                 (QStringList{"KXA(0)", "Abruf", "Restore(999999,/faelle/a.tl20)"}));
        // Without a login the dispatch-service set-up asks for it first (closed here); the retrieval
        // set-up asks how the retrieval is managed (closed); the restore finds no backups.
        QCOMPARE(script.asked().size(), 3);
        // The first question is the login dialog, so only its kind is checked: anything but a
        // plain message box.
        QVERIFY(script.asked().at(0).kind != QorServices::Question::MessageBox);
        QCOMPARE(script.asked().at(1).title, QStringLiteral("Datenabruf verwalten"));
        QCOMPARE(script.asked().at(2).text, QStringLiteral("Für diesen Fall gibt es keine Sicherungen."));
    }

    // The dispatch-service set-up identifies the logged-in account with the person's data, which
    // the case fills in; the confirmation is required, and a second run only tells it is done.
    void identifyForTheDispatchService()
    {
        // init() sets up no account in this class, so this test brings its own. Without it the
        // starter would ask for a login first, as in the test above.
        testkit::LocalCloud cloud;
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp(QStringLiteral("Anna")));
        testkit::InteractionScript script;
        QString prefilled;
        // Runs while the dialog is open inside startKXAEinrichtung(). The first Ok comes before
        // the box is ticked and must only bring the request to confirm, with the dialog staying
        // open; the second Ok, with the box ticked, goes through. The two prepared button answers
        // belong to the messages after each Ok, so the request is question 1, after the dialog as
        // question 0.
        script.answerDialog([&prefilled](QDialog* d) {
            prefilled = d->findChild<QLineEdit*>("vorname")->text();
            const QMap<QString, QString> values{{"nachname", "Beispiel"}, {"geburtsdatum", "02.03.1980"},
                                                {"strasse", "Weg 1"},     {"plz", "50667"}, {"ort", "Köln"}};
            // The keys are the object names of the input fields; renaming a field in the dialog
            // means changing it here as well.
            for (auto it = values.constBegin(); it != values.constEnd(); ++it)
                d->findChild<QLineEdit*>(it.key())->setText(it.value());
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            d->findChild<QCheckBox*>("bestaetigt")->setChecked(true);
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        }).answerButton(0).answerButton(0);
        m_win->startKXAEinrichtung();
        QCOMPARE(prefilled, QStringLiteral("Anna"));
        QCOMPARE(script.asked().at(1).text, QStringLiteral("Bitte bestätigen Sie Ihre Angaben."));
        QCOMPARE(script.last().text, QStringLiteral("Ihr Konto ist jetzt für den Versanddienst identifiziert."));
        QVERIFY(rsCloudAccessManager::getInstance()->lastIdentityResult().isCompleted());
        // Only one button answer is prepared, because the second run must show its message without
        // opening the dialog again. An extra question would show up in unexpected().
        script.answerButton(0);
        m_win->startKXAEinrichtung();
        QCOMPARE(script.last().text, QStringLiteral("Ihr Konto ist für den Versanddienst bereits identifiziert."));
        QCOMPARE(script.unexpected(), 0);
    }

    // A chosen backup comes back beside the case, which stays as it is.
    void restoreABackup()
    {
        const QString file = testkit::writeCaseFile(m_home->path() + QStringLiteral("/faelle/b.tl20"));
        QOR::BackupHandlersGuard h = QOR::BackupHandlerFactory::createHandlers(QOR::BackupModes::MODE_BEFORE_CHANGE);
        QVERIFY(h.isValid());
        // The label given here reappears at the end of the button text in the choice.
        QOR::BackupHandlerFactory::BaseConfig(h, QStringLiteral("vor-Import"));
        QVERIFY(h->backup(file, QOR::BackupModes::MODE_ALL));
        QFile original(file);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // Keeps the content as it was when backed up. The case file is then lengthened, so the
        // restored file and the current one can be told apart by content and by size.
        const QByteArray saved = original.readAll();
        original.close();
        QVERIFY(original.open(QIODevice::WriteOnly | QIODevice::Append));
        original.write("später geändert");
        original.close();
        testkit::InteractionScript script;
        // The first answer picks the first backup offered, the second is for the question that
        // follows.
        script.answerButton(0).answerButton(0);
        QString path = file;
        m_win->startQorRestoreBackupAssistent(path);
        QCOMPARE(script.asked().at(0).kind, QorServices::Question::Choice);
        QVERIFY(script.asked().at(0).buttons.first().endsWith(QStringLiteral(" – vor-Import")));
        // The starter has changed its argument: it now names the restored file, whose name carries
        // the backup mark, while the original keeps its own.
        QVERIFY(path != file);
        QVERIFY(path.contains(QStringLiteral("(Sicherung vom ")));
        QFile restored(path);
        QVERIFY(restored.open(QIODevice::ReadOnly));
        QCOMPARE(restored.readAll(), saved);
        // Sizes are in bytes, not characters: with UTF-8 the 15 characters of the added text take
        // 17, since each "ä" needs two. Measuring the same literal keeps the sum right.
        QCOMPARE(QFileInfo(file).size(), qint64(saved.size() + QByteArray("später geändert").size()));
        // Closing the choice restores nothing.
        script.answerClose();
        // The argument must come back unchanged when the choice is closed, so a caller can tell by
        // it that nothing was restored.
        QString again = file;
        m_win->startQorRestoreBackupAssistent(again);
        QCOMPARE(again, file);
    }

    // A request counts as pending for 91 days after its date, never once approved.
    void pendingRule_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("daysAgo");   // kNoDate: no date (it gets today)
        QTest::addColumn<bool>("hint");
        // The first two rows sit on either side of the limit: with today at 1 March 2021, a
        // request of 30 November 2020 still counts and one of 29 November does not.
        QTest::newRow("91 days") << "beantragt" << 91 << true;
        QTest::newRow("92 days") << "beantragt" << 92 << false;
        QTest::newRow("in the future") << "beantragt" << -5 << true;
        QTest::newRow("approved") << "genehmigt" << 3 << false;
        QTest::newRow("no date yet") << "beantragt" << kNoDate << true;
    }
    void pendingRule()
    {
        QFETCH(QString, status);
        QFETCH(int, daysAgo);
        QFETCH(bool, hint);
        storeState(rsZuzudiDozarUtils::AbrufBeantragt, {{status, daysAgo}});
        testkit::InteractionScript script;
        // Prepared for every row; where no hint appears it is simply not used.
        script.answerButton(QStringLiteral("Weiter (Freischaltcodes liegen noch nicht vor)"));
        m_win->startOrvikAbrufAutomatic();
        QCOMPARE(hintsShown(script), hint ? 1 : 0);
        if (hint) {
            QCOMPARE(script.last().buttons,
                     (QStringList{"Freischaltcodes eingeben oder Orvik-Abruf bearbeiten",
                                  "Weiter (Freischaltcodes liegen noch nicht vor)"}));
            // The checkbox is the one that switches the hint off for good, as
            // onceADayAndNeverAgainWhenTicked() shows.
            QVERIFY(!script.last().checkboxText.isEmpty());
        }
        // Reads the state back from storage, which proves that the date was saved and not merely
        // assumed for this one call. Today is the clock's 1 March 2021.
        if (daysAgo == kNoDate) {   // the missing date was filled in and stored
            QOR::UserGlobalId id;
            QString text;
            rsZuzudiDozarUtils::AbrufStatus s;
            rsZuzudiDozarUtils::PersonenStatusListe persons;
            QVERIFY(rsZuzudiDozarUtils::loadAbrufStatus(id, text, s, persons, QString()));
            // value(0) gives a default entry if the list is empty, so a lost person makes the
            // comparison fail without an access outside the list.
            QCOMPARE(persons.value(0).second.datum, QDate(2021, 3, 1));
        }
    }

    void onceADayAndNeverAgainWhenTicked()
    {
        // The request dates from 19 February and is only 12 days old on the last of the three
        // days. The 91-day limit therefore cannot be the reason when the hint stays away.
        storeState(rsZuzudiDozarUtils::AbrufBeantragt, {{"beantragt", 10}});
        {
            testkit::InteractionScript script;
            script.answerButton(QStringLiteral("Weiter (Freischaltcodes liegen noch nicht vor)"));
            m_win->startOrvikAbrufAutomatic();
            m_win->startOrvikAbrufAutomatic();   // the same day: no second hint
            QCOMPARE(hintsShown(script), 1);
            QCOMPARE(script.unexpected(), 0);
        }
        // Covers the clock from init() for the rest of the test. The hint has to return on the new
        // day, and this time the box is ticked.
        testkit::FixedClock nextDay(QDateTime(QDate(2021, 3, 2), QTime(9, 0)));
        {
            testkit::InteractionScript script;
            script.answerButtonChecked(QStringLiteral("Weiter (Freischaltcodes liegen noch nicht vor)"), true);
            m_win->startOrvikAbrufAutomatic();
            QCOMPARE(hintsShown(script), 1);
        }
        // The assistant is started through the event queue, as the next test shows, so the queue
        // must be emptied before an empty list proves anything.
        QCoreApplication::processEvents();
        QVERIFY(EinrichtungsAssistenten::started().isEmpty());   // "Weiter" starts nothing
        testkit::FixedClock dayAfter(QDateTime(QDate(2021, 3, 3), QTime(9, 0)));
        testkit::InteractionScript script;
        m_win->startOrvikAbrufAutomatic();
        QCOMPARE(hintsShown(script), 0);
    }

    void firstButtonStartsTheRetrievalSetUpQueued()
    {
        // One person is approved and one still pending: a single pending request is enough for the
        // hint.
        storeState(rsZuzudiDozarUtils::AbrufBeantragt, {{"genehmigt", 1}, {"beantragt", 1}});
        testkit::InteractionScript script;
        script.answerButton(QStringLiteral("Freischaltcodes eingeben oder Orvik-Abruf bearbeiten"));
        m_win->startOrvikAbrufAutomatic();
        // Nothing may have started yet when the call returns; the start happens only once events
        // are processed.
        QVERIFY(EinrichtungsAssistenten::started().isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(EinrichtungsAssistenten::started(), QStringList{"Abruf"});
    }

    void activeRetrievalMarksNewCertificatesOnceADay()
    {
        storeState(rsZuzudiDozarUtils::AbrufAktiv, {});
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("ElsterAbrufStart"), QStringLiteral("Printer"), 1);
        testkit::InteractionScript script;
        // The first call of the day sets the property, the second takes it back. It therefore
        // describes the latest call, not the whole day, and must be read before calling again.
        m_win->startOrvikAbrufAutomatic();
        QCOMPARE(m_win->property("orvik:Abruf-newbelege").toBool(), true);
        m_win->startOrvikAbrufAutomatic();
        QCOMPARE(m_win->property("orvik:Abruf-newbelege").toBool(), false);
        QVERIFY(script.asked().isEmpty());
    }

    void outsideIncomeTaxModesNothingHappens()
    {
        // This state would bring the hint in the mode init() sets, so the changed mode is the only
        // reason for it to stay away.
        storeState(rsZuzudiDozarUtils::AbrufBeantragt, {{"beantragt", 1}});
        QOR::Project::setCurrentModi(0x200);
        testkit::InteractionScript script;
        // Set beforehand so that the check shows the call clearing an old mark even when it does
        // nothing else.
        m_win->setProperty("orvik:Abruf-newbelege", true);
        m_win->startOrvikAbrufAutomatic();
        QCOMPARE(m_win->property("orvik:Abruf-newbelege").toBool(), false);
        QVERIFY(script.asked().isEmpty());
    }

    void damagedStateShowsNothing()
    {
        // Writes text with an unclosed brace straight into the option, since storeState() would
        // only produce a readable state. The test means something only as long as this is the key
        // the state is loaded from; otherwise it would pass just because nothing is stored.
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("AbrufStatus--"), QStringLiteral("Private"),
                                                         QStringLiteral("{kaputt"));
        testkit::InteractionScript script;
        m_win->startOrvikAbrufAutomatic();
        QVERIFY(script.asked().isEmpty());
    }
};

// init() and cleanup() also run around each data row, so what pendingRule() stores for one row
// does not carry over to the next.
QTEST_MAIN(TestEinrichtungStarter)
#include "tst_einrichtungstarter.moc"
