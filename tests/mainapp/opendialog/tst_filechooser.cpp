/*
 * Checks how the dialog's openFileDialog() picks its start folder, accepts a readable pick and
 * refuses a bad one. A test sets up a temporary home, queues the user's answers in an
 * InteractionScript and then calls openFileDialog(), so no real chooser needs a user. Answers have
 * to be queued before the call and in the order the questions come. Afterwards the test reads the
 * recorded questions, the dialog's result() and getErgebnis().
 */
#include "fixtures.h"
#include "recordingmainwindow.h"
#include "mainapp/opendialog/opendialog.h"
#include "kcore20/globalinst.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/venoini.h"
#include "kcore20/casefile/rslastprojectlist.h"
#include "testkit/testkit.h"
#include <QtTest>
#include <memory>

using namespace opendialogtest;

namespace {
// Compared as a whole with the message box text, so the markup and the line break tags are part of
// the expectation.
const QString Missing = QStringLiteral(
    "Die angegebene Datei existiert nicht oder der Dateiname enthält ungültige Zeichen.<br><br>Bitte überprüfen Sie den "
    "Dateipfad oder benennen die Datei um.");
const QString Unreadable = QStringLiteral("Die angegebene Datei wird bereits bearbeitet und kann nicht gelesen werden.");

// Builds a dialog for mode 1 that the caller owns. WA_DeleteOnClose is switched off because Qt
// would otherwise delete the dialog when it closes, and the unique_ptr would then delete it a
// second time.
std::unique_ptr<OpenDialog> dialog(OpenDialog::Type type)
{
    std::unique_ptr<OpenDialog> d(new OpenDialog(1, type, nullptr));
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    return d;
}
} // namespace

class TestFileChooser : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init() before each test function and again before each data row, so the list is
    // reloaded between rows as well.
    void init() { rsLastProjectList::reload(); }
    void startFolder_data();
    void startFolder();
    void readableFileAccepts();
    void refusals_data();
    void refusals();
    void cancelAfterFailureStaysOpen();
};

void TestFileChooser::startFolder_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("imported");   // INI "LastImportedProject", relative to home
    QTest::addColumn<QString>("saveDir");    // option "SaveDir" of "Vorjahr"
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    // An expected value with a leading slash is compared as it stands; the others are relative to
    // the temporary home. This folder does not exist and must still reach the chooser unchanged.
    QTest::newRow("argument unchanged") << 3 << "/gibt/es/nicht" << "" << "" << "Vorjahres-Datei auswählen" << "/gibt/es/nicht";
    QTest::newRow("imported file") << 3 << "" << "vorjahr/a.tl19" << "" << "Vorjahres-Datei auswählen" << "vorjahr";
    QTest::newRow("previous save folder") << 3 << "" << "" << "save19" << "Vorjahres-Datei auswählen" << "save19";
    // weg/a.tl19 is never created, so the start folder falls back to faelle, the folder of the
    // last project letzter.tl20.
    QTest::newRow("imported gone") << 3 << "" << "weg/a.tl19" << "" << "Vorjahres-Datei auswählen" << "faelle";
    QTest::newRow("case file") << 1 << "" << "" << "" << "Datei öffnen" << "faelle";
}

void TestFileChooser::startFolder()
{
    QFETCH(int, type);
    QFETCH(QString, argument);
    QFETCH(QString, imported);
    QFETCH(QString, saveDir);
    QFETCH(QString, title);
    QFETCH(QString, expected);
    testkit::TempHome home;
    RecordingMainWindow main;
    touch(home.path() + "/vorjahr/a.tl19");
    QDir().mkpath(home.path() + "/save19");
    const QString last = touch(home.path() + "/faelle/letzter.tl20");
    rsLastProjectList::instance()->add(last, 1);
    // Rows with an empty column write nothing, so that the setting stays as a fresh home has it.
    if (!imported.isEmpty())
        VenoIni::getInstance()->writeString(VenoIni::mainSection(), QStringLiteral("LastImportedProject"), home.path() + "/" + imported);
    if (!saveDir.isEmpty())
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("SaveDir"), QStringLiteral("Vorjahr"), home.path() + "/" + saveDir);
    testkit::InteractionScript script;
    script.answerClose();
    auto d = dialog(OpenDialog::Type(type));
    d->openFileDialog(argument);
    // QCOMPARE leaves the function on failure, so last() is reached with exactly one recorded
    // question.
    QCOMPARE(script.asked().size(), 1);
    const QorServices::Question q = script.last();
    QCOMPARE(q.kind, QorServices::Question::OpenFile);
    QCOMPARE(q.title, title);
    // For "imported file" the expected vorjahr becomes the home path plus /vorjahr in native
    // separators.
    QCOMPARE(q.text, expected.startsWith('/') ? expected : QDir::toNativeSeparators(home.path() + "/" + expected));
    QVERIFY(!q.detail.isEmpty());
    QVERIFY(d->getErgebnis().isEmpty());
    QVERIFY(d->result() != QDialog::Accepted);
}

void TestFileChooser::readableFileAccepts()
{
    testkit::TempHome home;
    const QString file = touch(home.path() + "/faelle/a.tl20");
    testkit::InteractionScript script;
    script.answerText(file);
    auto d = dialog(OpenDialog::TYPE_OEFFNEN_AUSWAHL);
    d->openFileDialog(home.path() + "/faelle");
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(d->getErgebnis(), file);
    QCOMPARE(script.unexpected(), 0);
}

void TestFileChooser::refusals_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << false << Missing;
    QTest::newRow("unreadable") << true << Unreadable;
}

void TestFileChooser::refusals()
{
    QFETCH(bool, exists);
    QFETCH(QString, message);
    testkit::TempHome home;
    // The name holds characters that some file systems forbid, and the file is never created; one
    // message covers both cases.
    QString file = home.path() + "/faelle/a?*.tl20";
    if (exists) {
        file = touch(home.path() + "/faelle/gesperrt.tl20");
        QFile(file).setPermissions(QFileDevice::WriteOwner);
        // Accounts such as root can read the file despite its permissions. The row is then
        // skipped, as the refusal could not be provoked.
        if (QFileInfo(file).isReadable())
            QSKIP("file permissions are not enforced for this user");
    }
    testkit::InteractionScript script;
    // The first answer picks the file in the chooser, the second dismisses the error box. Exactly
    // two questions also means that the chooser does not come back by itself after a refusal.
    script.answerText(file).answerButton(0);
    auto d = dialog(OpenDialog::TYPE_DUE_AUSWAHL);
    d->openFileDialog(QString());
    QCOMPARE(script.asked().size(), 2);
    QCOMPARE(script.asked().at(1).kind, QorServices::Question::MessageBox);
    QCOMPARE(script.asked().at(1).title, QStringLiteral("Fehler"));
    QCOMPARE(script.asked().at(1).text, message);
    QVERIFY(d->getErgebnis().isEmpty());
    QVERIFY(d->result() != QDialog::Accepted);
}

void TestFileChooser::cancelAfterFailureStaysOpen()
{
    testkit::TempHome home;
    testkit::InteractionScript script;
    // The first call uses up the path and the button, the second gets the close. The dialog must
    // be usable again after a refusal, and cancelling then must not accept it.
    script.answerText(home.path() + "/weg.tl20").answerButton(0).answerClose();
    auto d = dialog(OpenDialog::TYPE_OEFFNEN_AUSWAHL);
    d->openFileDialog(home.path());
    d->openFileDialog(home.path());
    QVERIFY(d->getErgebnis().isEmpty());
    QVERIFY(d->result() != QDialog::Accepted);
}

QTEST_MAIN(TestFileChooser)
#include "tst_filechooser.moc"
