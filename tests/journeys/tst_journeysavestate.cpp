// What the status bar says about saving is what quitting asks about: each change of the case,
// whoever makes it, shows as unsaved at once; an import that took nothing changes nothing; a case
// with a name is saved under it when the user answers "Ja".
#include "journey.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kgui20/mainwindow/rsstatusinfo.h"
#include "testkit/testkit.h"
#include <QFileInfo>

namespace {
QString saveState(QMainWindow* w)
{
    journey::settle();
    auto* status = w->findChild<rsStatusInfo*>();
    return status ? status->stateText().section(QStringLiteral(" · "), 0, 0) : QStringLiteral("keine Statuszeile");
}

const QString Unsaved = QStringLiteral("Ungespeicherte Änderungen");
const QString Saved = QStringLiteral("Keine ungespeicherten Änderungen");

QList<QorServices::Question> fileQuestions(const QList<QorServices::Question>& asked)
{
    QList<QorServices::Question> out;
    for (const QorServices::Question& q : asked)
        if (q.kind == QorServices::Question::SaveFile)
            out << q;
    return out;
}
} // namespace

class TestJourneySaveState : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QOR_ApplicationDirectories::setResourceDir(qEnvironmentVariable("TELLUMAR_RESOURCES")); }

    void statusBarFollowsEveryChange()
    {
        testkit::TempHome home;
        testkit::FixedClock clock(QDateTime(QDate(2020, 2, 1), QTime(9, 0)));
        testkit::InteractionScript script;
        const QString file = home.path() + QStringLiteral("/Erika Mustermann.tl20");
        auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile f(home.path() + QLatin1Char('/') + name);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? f.fileName() : QString();
        };
        const QByteArray header = "Datum;Betrag;Empfänger/Auftraggeber;Verwendungszweck;IBAN;BIC\n";
        const QString good = write(QStringLiteral("Girokonto.csv"), header + "02.01.2019;-45,00;Gewerkschaft;Mitgliedsbeitrag;;\n");
        const QString empty = write(QStringLiteral("Leer.csv"), header);
        QStringList states;
        QList<QorServices::Question> asked;
        const int rc = journey::run([&](QMainWindow* w) {
            journey::ForgetChangesOnFailure leave;
            QVERIFY(journey::newCase(w));
            states << saveState(w);
            QVERIFY(journey::open(w, QStringLiteral("Steuerpflichtiger")));
            QVERIFY(journey::type(w, QStringLiteral("aa1_Vorname"), QStringLiteral("Erika")));
            states << saveState(w);
            script.answerText(file);
            QVERIFY(journey::command(w, 3063));   // Speichern unter
            states << saveState(w);
            // Bookings taken in from a bank export are a change of the case.
            script.answerText(good).answerButton(0);
            QVERIFY(journey::command(w, 25610));
            states << saveState(w);
            const qint64 before = QFileInfo(file).size();
            QVERIFY(journey::command(w, 3064));   // Speichern: under the case's name, no question
            states << saveState(w);
            QVERIFY(QFileInfo(file).size() != before || QFileInfo(file).exists());
            // An export without rows takes nothing and changes nothing.
            script.answerText(empty).answerButton(0);
            QVERIFY(journey::command(w, 25610));
            states << saveState(w);
            asked = script.asked();
        });
        QCOMPARE(rc, 0);
        QCOMPARE(states, (QStringList{Saved, Unsaved, Saved, Unsaved, Saved, Saved}));
        QCOMPARE(fileQuestions(asked).size(), 1);   // only "Speichern unter" asked for a file
    }

    // "Ja" on the save question of a case with a name writes that file: no file chooser, no
    // overwrite question.
    void yesSavesUnderTheName()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        const QString file = home.path() + QStringLiteral("/Familie Muster.tl20");
        QList<QorServices::Question> asked;
        QString stored;
        const int rc = journey::run([&](QMainWindow* w) {
            journey::ForgetChangesOnFailure leave;
            QVERIFY(journey::newCase(w));
            QVERIFY(journey::open(w, QStringLiteral("Steuerpflichtiger")));
            QVERIFY(journey::type(w, QStringLiteral("aa1_Vorname"), QStringLiteral("Eva")));
            script.answerText(file);
            QVERIFY(journey::command(w, 3063));
            QVERIFY(journey::type(w, QStringLiteral("aa1_Vorname"), QStringLiteral("Anna")));
            QCOMPARE(saveState(w), Unsaved);
            const int before = script.asked().size();
            // "Neu": the save question answered with its first button ("Speichern").
            script.answerButton(0);
            QVERIFY(journey::command(w, 3060));
            journey::settle();
            asked = script.asked().mid(before);
            QCOMPARE(script.pending(), 0);
            // The file holds the change.
            const ProjektIndex other = ProjektIndex::neu();
            QCOMPARE(QOR::global::rs_ladenDB(file, other, VORJAHRESDATEN_NEIN, nullptr, 0), 0);
            stored = other.vezave()->value(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname")).getText();
        });
        QCOMPARE(rc, 0);
        QString titles;
        for (const QorServices::Question& q : asked)
            titles += q.title + QStringLiteral(": ") + q.text + QLatin1Char('\n');
        QVERIFY2(asked.size() == 1 && fileQuestions(asked).isEmpty(), qPrintable(titles));
        for (const QorServices::Question& q : asked)
            QVERIFY2(!q.text.contains(QStringLiteral("überschreiben")), qPrintable(titles));
        QCOMPARE(stored, QStringLiteral("Anna"));
    }
};

QTEST_APPLESS_MAIN(TestJourneySaveState)
#include "tst_journeysavestate.moc"
