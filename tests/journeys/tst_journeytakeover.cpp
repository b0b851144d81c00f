// Take over last year: a new user starts the data takeover from the start center, finds the
// previous-year sample case in the previous year's folder, goes through the full takeover wizard
// and saves the new case with last year's data.
#include "journey.h"
#include "mainapp/opendialog/opendialog.h"
#include "datatakeover/duwizzarddata.h"
#include "datatakeover/duwizzarddialog.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "testkit/testkit.h"
#include "QorSdkGui/overviewbutton.h"
#include <QApplication>
#include <QListWidget>
#include <QRadioButton>

namespace {
const QString Sample = QStringLiteral("Musterfall Vorjahr.tl19");

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Clicks the large button of a page by its title.
bool clickTitled(QWidget* parent, const QString& title)
{
    for (QOR::OverviewButton* b : parent->findChildren<QOR::OverviewButton*>())
        if (b->title() == title && b->isVisible()) {
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
            journey::settle();
            return true;
        }
    return false;
}

// The full takeover wizard as a user goes through it: persons and sections one by one, all left on.
void takeOverAll(qorOverlayWizzardBase* b, QString* source, QString* info)
{
    auto* w = qobject_cast<DUWizzardDialog*>(b);
    QVERIFY(w);
    w->resize(900, 650);
    w->show();
    *source = w->data()->due_fallpath;
    *info = w->data()->due_DateiInfo;
    auto* all = qobject_cast<QRadioButton*>(w->getCurrentPage()->xmlControl(QStringLiteral("radio100")));
    QVERIFY(all);
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(4, all->height() / 2));
    journey::shot(w, QStringLiteral("uebernahme-03-umfang"));
    for (int i = 0; i < 5 && !w->isSet(qorOverlayWizzardBase::FinishedFlag); ++i) {
        if (i == 1)
            journey::shot(w, QStringLiteral("uebernahme-04-bereiche"));
        QVERIFY(journey::click(w, QStringLiteral("wizardForward")));
    }
    QVERIFY(w->isSet(qorOverlayWizzardBase::FinishedFlag));
}
} // namespace

class TestJourneyTakeover : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QOR_ApplicationDirectories::setResourceDir(qEnvironmentVariable("TELLUMAR_RESOURCES")); }

    void previousYearSampleToNewCase()
    {
        testkit::TempHome home;
        testkit::FixedClock clock(QDateTime(QDate(2021, 2, 15), QTime(9, 0)));
        const QString folder = QOR_ApplicationDirectories::getFilenameInResourceDir(QStringLiteral("Vorjahr"));
        QVERIFY2(QFileInfo::exists(folder + QLatin1Char('/') + Sample), qPrintable(folder));
        const QByteArray before = readFile(folder + QLatin1Char('/') + Sample);
        const QString target = home.path() + QStringLiteral("/Jonas Beispiel 2020.tl20");
        QString source, info, chooserStart, firstName, wages;
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* b) { takeOverAll(b, &source, &info); });
        testkit::InteractionScript script;
        const int rc = journey::run([&](QMainWindow* w) {
            QVERIFY(journey::startCenter(QStringLiteral("dueButton")));   // Datenübernahme
            OpenDialog* d = journey::visibleWindow<OpenDialog>();
            QVERIFY(d);
            QVERIFY(journey::openDialogPage(d, QStringLiteral("Computer")));
            journey::shot(d, QStringLiteral("uebernahme-01-vorjahresordner"));
            // The chooser starts in last year's folder, where the user picks the sample.
            script.answerText(folder + QLatin1Char('/') + Sample);
            script.answerText(target).answerButton(0);   // the save offer after the takeover
            QVERIFY(journey::click(d, QStringLiteral("Vorjahr")));
            QTRY_VERIFY(!source.isEmpty());
            QTRY_VERIFY(QFile::exists(target));
            journey::settle();
            Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
            QVERIFY(v);
            firstName = v->value(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname")).getText();
            QVERIFY(journey::open(w, QStringLiteral("Arbeitslohn")));
            wages = journey::shown(w, QStringLiteral("ea1_Bruttoarbeitslohn"));
            journey::shot(w, QStringLiteral("uebernahme-05-arbeitslohn"));
        });
        qorOverlayWizzardBase::setTestDriver(nullptr);
        QCOMPARE(rc, 0);
        for (const QorServices::Question& q : script.asked())
            if (q.kind == QorServices::Question::OpenFile)
                chooserStart = q.text;
        QCOMPARE(QDir(chooserStart).canonicalPath(), QDir(folder).canonicalPath());
        QCOMPARE(QFileInfo(source).fileName(), Sample);
        QVERIFY2(info.contains(QStringLiteral("Jonas Beispiel")), qPrintable(info));
        QCOMPARE(firstName, QStringLiteral("Jonas"));
        QCOMPARE(wages, QStringLiteral("45.300,00"));

        // The saved case is this year's, with last year's data; the sample is untouched.
        const DateiFabrik::TellumarProjectInfo header(target, false);
        QCOMPARE(header.getErrorValue(0), 0);
        const ProjektIndex other = ProjektIndex::neu();
        QCOMPARE(QOR::global::rs_ladenDB(target, other, VORJAHRESDATEN_NEIN, nullptr, 0), DB_ERROR(0));
        QCOMPARE(other.vezave()->value(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Arbeitgeber")).getText(),
                 QStringLiteral("Beispiel Maschinenbau GmbH"));
        QCOMPARE(readFile(folder + QLatin1Char('/') + Sample), before);
    }

    // The batch takeover from the takeover dialog: the chooser starts in last year's folder, the
    // new cases go into the folder the user names, and the result lists them.
    void batchTakeoverOfLastYear()
    {
        testkit::TempHome home;
        const QString folder = QOR_ApplicationDirectories::getFilenameInResourceDir(QStringLiteral("Vorjahr"));
        const QString target = home.path() + QStringLiteral("/Neu 2020");
        QVERIFY(QDir().mkpath(target));
        testkit::InteractionScript script;
        const int rc = journey::run([&](QMainWindow*) {
            QVERIFY(journey::startCenter(QStringLiteral("dueButton")));
            OpenDialog* d = journey::visibleWindow<OpenDialog>();
            QVERIFY(d);
            QVERIFY(journey::openDialogPage(d, QStringLiteral("Stapeldatenübernahme")));
            script.answerText(folder + QLatin1Char('/') + Sample);
            script.answerText(target);
            script.answerButton(0);   // the result
            QVERIFY(clickTitled(d, QStringLiteral("Stapeldatenübernahme starten")));
            QTRY_VERIFY(!QDir(target).entryList({QStringLiteral("*.tl20")}, QDir::Files).isEmpty());
            journey::settle();
        });
        QCOMPARE(rc, 0);
        const QStringList made = QDir(target).entryList({QStringLiteral("*.tl20")}, QDir::Files);
        QCOMPARE(made.size(), 1);
        bool chooserInLastYear = false, listed = false;
        for (const QorServices::Question& q : script.asked()) {
            chooserInLastYear = chooserInLastYear || (q.kind == QorServices::Question::OpenFile && QDir(q.text).canonicalPath() == QDir(folder).canonicalPath());
            listed = listed || (q.title == QStringLiteral("Ergebnis der Stapeldatenübernahme") && q.text.contains(QStringLiteral("erfolgreich übernommen")));
        }
        QVERIFY(chooserInLastYear);
        QVERIFY(listed);
        const ProjektIndex other = ProjektIndex::neu();
        QCOMPARE(QOR::global::rs_ladenDB(target + QLatin1Char('/') + made.first(), other, VORJAHRESDATEN_NEIN, nullptr, 0), DB_ERROR(0));
        QCOMPARE(other.vezave()->value(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname")).getText(), QStringLiteral("Jonas"));
    }

    // A damaged previous-year file is refused with a German message; the open case keeps its data.
    void damagedSourceLeavesTheCase()
    {
        testkit::TempHome home;
        const QString damaged = home.path() + QStringLiteral("/Kaputt.tl19");
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keine Falldatei");
        f.close();
        const QString own = home.path() + QStringLiteral("/Eva.tl20");
        bool wizard = false;
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase*) { wizard = true; });
        testkit::InteractionScript script;
        QString firstName;
        const int rc = journey::run([&](QMainWindow* w) {
            QVERIFY(journey::newCase(w));   // Neu
            QVERIFY(journey::open(w, QStringLiteral("Steuerpflichtiger")));
            QVERIFY(journey::type(w, QStringLiteral("aa1_Vorname"), QStringLiteral("Eva")));
            script.answerText(own);
            QVERIFY(journey::command(w, 3064));   // Speichern
            QVERIFY(journey::command(w, 1336));   // Daten übernehmen
            OpenDialog* d = journey::visibleWindow<OpenDialog>();
            QVERIFY(d);
            QVERIFY(journey::openDialogPage(d, QStringLiteral("Computer")));
            script.answerText(damaged);
            script.answerButton(0);   // the message
            QVERIFY(clickTitled(d, QStringLiteral("Computer durchsuchen")));
            QTRY_VERIFY(script.asked().size() >= 3);
            journey::settle();
            firstName = GetVezavePtrGlobal(ProjektIndex::activeIndex())->value(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname")).getText();
        });
        qorOverlayWizzardBase::setTestDriver(nullptr);
        QCOMPARE(rc, 0);
        QVERIFY(!wizard);
        const QorServices::Question told = script.asked().at(2);
        QCOMPARE(told.kind, QorServices::Question::MessageBox);
        QCOMPARE(told.text, QStringLiteral("Die Datei ist beschädigt oder keine Falldatei dieses Programms."));
        QCOMPARE(firstName, QStringLiteral("Eva"));
        const ProjektIndex other = ProjektIndex::neu();
        QCOMPARE(QOR::global::rs_ladenDB(own, other, VORJAHRESDATEN_NEIN, nullptr, 0), DB_ERROR(0));
        QCOMPARE(other.vezave()->value(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname")).getText(), QStringLiteral("Eva"));
    }
};

QTEST_APPLESS_MAIN(TestJourneyTakeover)
#include "tst_journeytakeover.moc"
