// Open another case while the open one has unsaved changes: "Speichern" on the question writes the
// open case to its own file (a new case asks for one), and the chosen file opens untouched.
#include "journey.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "testkit/testkit.h"

namespace {
const QString Vorname = QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname");

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString firstNameIn(const QString& path)
{
    const ProjektIndex other = ProjektIndex::neu();
    if (QOR::global::rs_ladenDB(path, other, VORJAHRESDATEN_NEIN, nullptr, 0) != 0)
        return QStringLiteral("<nicht ladbar>");
    return other.vezave()->value(Vorname).getText();
}

// A new case with that first name.
void newCase(QMainWindow* w, const QString& firstName)
{
    QVERIFY(journey::newCase(w));   // Neu
    QVERIFY(journey::open(w, QStringLiteral("Steuerpflichtiger")));
    QVERIFY(journey::type(w, QStringLiteral("aa1_Vorname"), firstName));
}

QString windowFile(QMainWindow* w) { return qobject_cast<rsProjectMainWindow*>(w)->getFName(); }
} // namespace

class TestJourneyOpen : public QObject
{
    Q_OBJECT

private slots:
    void openWithUnsavedChangesSavesTheOpenCase_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("new case: save as") << false;
        QTest::newRow("case with its file") << true;
    }
    void openWithUnsavedChangesSavesTheOpenCase()
    {
        QFETCH(bool, named);
        testkit::TempHome home;
        const QString chosen = home.path() + QStringLiteral("/Bernd 2020.tl20");
        const QString own = home.path() + QStringLiteral("/Erika 2020.tl20");
        QByteArray before;
        QString openedName, windowName;
        testkit::InteractionScript script;
        const int rc = journey::run([&](QMainWindow* w) {
            journey::ForgetChangesOnFailure forget;
            // The file to open, written by the program itself.
            newCase(w, QStringLiteral("Bernd"));
            script.answerText(chosen);
            QVERIFY(journey::command(w, 3064));   // Speichern
            QTRY_VERIFY(QFile::exists(chosen));
            before = readFile(chosen);
            QVERIFY(!before.isEmpty());

            newCase(w, QStringLiteral("Erika"));
            if (named) {
                script.answerText(own);
                QVERIFY(journey::command(w, 3064));
                QTRY_VERIFY(QFile::exists(own));
                QVERIFY(journey::type(w, QStringLiteral("aa1_Vorname"), QStringLiteral("Erika Maria")));
            }
            QVERIFY(GetVezavePtrGlobal(ProjektIndex::activeIndex())->SichernNoetig());
            script.answerText(chosen);                  // the file chooser of "Öffnen"
            script.answerButton(QStringLiteral("Speichern"));
            if (!named)
                script.answerText(own);                 // save as: the open case's own file
            QVERIFY(journey::command(w, 3061));   // Öffnen
            QTRY_COMPARE(QFileInfo(windowFile(w)).fileName(), QFileInfo(chosen).fileName());
            windowName = windowFile(w);
            openedName = GetVezavePtrGlobal(ProjektIndex::activeIndex())->value(Vorname).getText();
            journey::shot(w, QStringLiteral("oeffnen-nach-speichern"));
        });
        QCOMPARE(rc, 0);
        QCOMPARE(script.unexpected(), 0);
        // The chosen file is what it was, and it is what the window shows now.
        QCOMPARE(readFile(chosen), before);
        QCOMPARE(openedName, QStringLiteral("Bernd"));
        QCOMPARE(QFileInfo(windowName).canonicalFilePath(), QFileInfo(chosen).canonicalFilePath());
        // The open case went to its own file with its last change.
        QCOMPARE(firstNameIn(own), named ? QStringLiteral("Erika Maria") : QStringLiteral("Erika"));
        QCOMPARE(firstNameIn(chosen), QStringLiteral("Bernd"));
    }
};

QTEST_APPLESS_MAIN(TestJourneyOpen)
#include "tst_journeyopen.moc"
